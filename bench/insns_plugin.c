/* A qemu-user plugin that counts the guest instructions a program executes
 * and writes the number to the file given as out=FILE (default
 * insns.count) when the program ends. Debian's qemu-user loads plugins but
 * ships no header for them: the few declarations of the plugin interface
 * (version 1, qemu 7) that this needs are written here.
 *
 *   cc -shared -fPIC -O2 -o insns.so bench/insns_plugin.c
 *   qemu-arm -plugin ./insns.so,out=n.txt PROGRAM ...
 */
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;
typedef struct qemu_info_t qemu_info_t;
enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS };
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);

__attribute__((visibility("default"))) int qemu_plugin_version = 1;
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb* tb, enum qemu_plugin_op op,
                                              void* ptr, uint64_t imm);
void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);

static uint64_t Count;
static const char* Out;

static void OnTrans(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
  (void)id;
  qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &Count,
                                           qemu_plugin_tb_n_insns(tb));
}

static void OnExit(qemu_plugin_id_t id, void* p) {
  (void)id;
  (void)p;
  FILE* f = fopen(Out, "w");
  if (f != NULL) {
    fprintf(f, "%" PRIu64 "\n", Count);
    fclose(f);
  }
}

__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id,
                                                               const qemu_info_t* info, int argc,
                                                               char** argv) {
  (void)info;
  Out = "insns.count";
  for (int i = 0; i < argc; ++i) {
    if (argv[i][0] == 'o' && argv[i][1] == 'u' && argv[i][2] == 't' && argv[i][3] == '=') {
      Out = argv[i] + 4;
    }
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, OnTrans);
  qemu_plugin_register_atexit_cb(id, OnExit, NULL);
  return 0;
}
