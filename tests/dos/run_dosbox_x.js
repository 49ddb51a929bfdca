// Runs one headless DOSBox-X session (the WebAssembly build of the npm
// package "emulators", under node) on a chosen CPU: the files of DIR are
// drive C:, C: is made current, C:\RUN.BAT is called, and every file on C:
// afterwards is written back into DIR.
//
//   node run_dosbox_x.js EMULATORS DIR CPUTYPE
//
// EMULATORS is the installed package's folder (.../node_modules/emulators);
// CPUTYPE is DOSBox-X's [cpu] cputype (8086, 80186, 286, 386, ...).
//
// Exit status: 0 when RUN.BAT came to its end; 124 when it did not within
// DOSBOX_TIMEOUT seconds (default 30; a hung program ends that way); 3 when
// the emulator itself trapped, which its WebAssembly build does now and then
// at a program's exit or at the shell's start: such a session says nothing
// about the program, and the caller runs it again.
"use strict";

const fs = require("fs");
const path = require("path");

const [emulatorsArg, dir, cputype] = process.argv.slice(2);
if (!emulatorsArg || !dir || !cputype) {
  console.error("usage: node run_dosbox_x.js EMULATORS DIR CPUTYPE");
  process.exit(2);
}
const emulatorsDir = path.resolve(emulatorsArg);
const timeoutMs = 1000 * Number(process.env.DOSBOX_TIMEOUT || 30);

// A trap surfaces as a WebAssembly.RuntimeError (an abort is thrown as one)
// from inside the emulator's code, mostly outside any promise of ours.
// Anything else is a fault of this script or of its use.
function failed(error) {
  if (error instanceof WebAssembly.RuntimeError) {
    console.error(`run_dosbox_x.js: the emulator trapped: ${String(error.message).slice(0, 200)}`);
    process.exit(3);
  }
  console.error("run_dosbox_x.js:", error);
  process.exit(1);
}
process.on("uncaughtException", failed);
process.on("unhandledRejection", failed);

// The end marker is written by the session itself after RUN.BAT returns.
const endMarker = "RUN.END";

const conf = `[sdl]
autolock=false
[dosbox]
machine=svga_s3
memsize=16
fastbioslogo=true
[cpu]
core=normal
cputype=${cputype}
cycles=fixed 20000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[sblaster]
sbtype=none
[serial]
serial1=disabled
serial2=disabled
[ipx]
ipx=false
[autoexec]
mount c .
c:
call RUN.BAT
echo end> ${endMarker}
`;

function initialFiles() {
  return fs.readdirSync(dir).map((name) => ({
    path: name,
    contents: new Uint8Array(fs.readFileSync(path.join(dir, name))),
  }));
}

// Files of the tree below `node`, as paths relative to the drive's root;
// .jsdos holds the emulator's own configuration.
function filesOf(node, prefix) {
  const out = [];
  for (const child of node.nodes || []) {
    const name = prefix ? `${prefix}/${child.name}` : child.name;
    if (child.nodes !== null) {
      if (name !== ".jsdos") out.push(...filesOf(child, name));
    } else {
      out.push(name);
    }
  }
  return out;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  require(path.join(emulatorsDir, "dist", "emulators.js"));
  const emulators = global.emulators;
  emulators.pathPrefix = path.join(emulatorsDir, "dist") + "/";
  const ci = await emulators.dosboxXNode([conf, ...initialFiles()]);

  const deadline = Date.now() + timeoutMs;
  let names = [];
  for (;;) {
    names = filesOf(await ci.fsTree(), "");
    if (names.includes(endMarker)) break;
    if (Date.now() > deadline) {
      console.error(`run_dosbox_x.js: RUN.BAT did not end within ${timeoutMs / 1000} s`);
      process.exit(124);
    }
    await sleep(50);
  }
  for (const name of names) {
    if (name === endMarker) continue;
    const target = path.join(dir, name);
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, await ci.fsReadFile(name));
  }
  process.exit(0);
}

main().catch(failed);
