// Runs the stand-in desktop portal file chooser (fake-portal.c) on the
// session bus, answering OpenFile as `mode` says: 'choose' (the file `uri`),
// 'cancel', 'broken' or 'die' (ends after taking the call, never answering).
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { testProgram } from './test-programs.js';

export async function startFakePortal(mode, uri = '') {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-portal-'));
  const log = join(dir, 'calls.log');
  const child = spawn(testProgram('fake-portal', ['gio-2.0']), [log, mode, uri], { stdio: ['ignore', 'pipe', 'inherit'] });
  const exited = new Promise((done) => child.once('exit', done));
  await new Promise((ready, fail) => {
    const timer = setTimeout(() => fail(new Error('the stand-in portal did not take its bus name')), 10000);
    child.stdout.on('data', (d) => { if (String(d).includes('ready')) { clearTimeout(timer); ready(); } });
    child.once('exit', () => { clearTimeout(timer); fail(new Error('the stand-in portal ended early')); });
  });
  return {
    // Each OpenFile call so far, as GVariant text: (parent, title, options).
    calls: () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : []),
    async stop() {
      child.kill('SIGTERM');
      await exited;
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
