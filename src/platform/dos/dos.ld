/*
 * Tiny-model DOS .EXE image: CS = DS = SS = ES, one segment, code, data,
 * .bss and stack all inside the first 64 KiB after the load segment.
 *
 * The link gives an ELF file, so that unused sections can be dropped
 * (--gc-sections works on ELF output only); objcopy -O binary then makes the
 * .EXE from the load addresses.  Its first 32 bytes are an MZ header written
 * here with SHORT(); DOS loads everything after those 32 bytes at the load
 * segment (PSP + 10h), so image offset 0 is linked at address 0 and every
 * near pointer is simply its link address.  The image has no relocations.
 *
 * Symbols for the start-up code (crt0.S):
 *   _start                 entry point (CS:IP in the header)
 *   __bss_start/__bss_end  .bss to clear
 *   __init_array_start/_end  static constructors (4-byte near pointers)
 *   __stack_top            initial SP (SS:SP in the header)
 *   __dos_paragraphs       size of the memory block the program keeps,
 *                          PSP included, for INT 21h function 4Ah
 */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The stack of every DOS program of the build (QUENDRAL.EXE and the test
 * programs): 12 KiB. */
__stack_size = 0x3000;

SECTIONS
{
  /*
   * The header is not part of the loaded image; its VMA is put far away so
   * that it does not overlap the image, which starts at VMA 0.
   */
  .mzheader 0x100000 : AT(0)
  {
    SHORT(0x5A4D)                           /* "MZ" */
    SHORT(__file_size % 512)                /* bytes in the last page, 0 = full */
    SHORT((__file_size + 511) / 512)        /* 512-byte pages, last one partial */
    SHORT(0)                                /* relocation entries */
    SHORT(__header_size / 16)               /* header paragraphs */
    SHORT(__min_alloc)                      /* paragraphs needed after the image */
    SHORT(0xFFFF)                           /* maximum: DOS gives all it has */
    SHORT(0)                                /* SS, relative to the load segment */
    SHORT(__stack_top)                      /* SP */
    SHORT(0)                                /* checksum, not checked */
    SHORT(_start)                           /* IP */
    SHORT(0)                                /* CS, relative to the load segment */
    SHORT(0x1C)                             /* offset of the (empty) relocation table */
    SHORT(0)                                /* overlay number */
    . = 0x20;
  }
  __header_size = SIZEOF(.mzheader);

  /*
   * Loaded sections are padded at their end rather than aligned at their
   * start: the alignment of an empty output section still moves ".", and
   * the file must end exactly at __image_end for the page counts to be
   * right.  Padding inside a section with contents is written to the file.
   */
  .text 0 : AT(__header_size)
  {
    KEEP(*(.text.crt0))
    *(.text.unlikely .text.unlikely.*)
    *(.text.startup .text.startup.*)
    *(.text.hot .text.hot.*)
    *(.text .text.*)
    . = ALIGN(4);
  }

  .rodata :
  {
    *(.rodata .rodata.*)
    . = ALIGN(4);
  }

  .data :
  {
    *(.data .data.*)
    . = ALIGN(4);
  }

  .init_array :
  {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }

  /* End of what is stored in the file. */
  __image_end = .;
  __file_size = __header_size + __image_end;

  /* .bss and the stack take memory and nothing of the file. */
  .bss (NOLOAD) : ALIGN(4)
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }

  .stack (NOLOAD) : ALIGN(16)
  {
    . += __stack_size;
    __stack_top = .;
  }

  /*
   * Memory after the loaded image that DOS must provide, rounded up; DOS
   * itself rounds the image up to whole paragraphs.
   */
  __min_alloc = (__stack_top - __image_end + 15) / 16;

  /* PSP (10h paragraphs) plus the whole image, .bss and stack. */
  __dos_paragraphs = 0x10 + (__stack_top + 15) / 16;

  /*
   * Dynamic-linking sections that the ELF back end makes for every link; a
   * static image without relocations leaves them empty (checked below).
   */
  .dynamic_none (NOLOAD) :
  {
    *(.got .got.plt .igot.plt .iplt)
    *(.rel.* .rela.*)
  }

  /* Sections that carry nothing for a DOS program. */
  /DISCARD/ :
  {
    *(.comment)
    *(.note .note.*)
    *(.eh_frame .eh_frame_hdr)
    *(.fini_array .fini_array.*)      /* static destructors are never run */
  }
}

/*
 * SP must stay a 16-bit value with room for the segment's last paragraph,
 * and the 32-bit addresses that g++ -m16 uses must never exceed 0xFFFF.
 */
ASSERT(__stack_top <= 0xFFF0, "tiny-model image, .bss and stack exceed 0xFFF0 bytes")
ASSERT(__bss_start >= __image_end, ".bss overlaps the loaded image")
ASSERT(SIZEOF(.dynamic_none) == 0, "the image needs relocations or a GOT")
