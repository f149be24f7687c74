// A stand-in desktop for tests: a data home and config home where one small
// program is the default handler of the given URL schemes and appends every
// link it is given to a log.
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

// Returns {env, data, log}: `env` points a program's desktop at the stand-in.
export function desktopWithHandlers(dir, schemes = ['mailto', 'https']) {
  const data = join(dir, 'data');
  const config = join(dir, 'config');
  const log = join(dir, 'handled.txt');
  mkdirSync(join(data, 'applications'), { recursive: true });
  mkdirSync(config, { recursive: true });
  const script = join(dir, 'catch-link.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  writeFileSync(join(data, 'applications', 'link-catcher.desktop'), [
    '[Desktop Entry]', 'Type=Application', 'Name=Link catcher', `Exec=${script} %u`, 'NoDisplay=true',
    `MimeType=${schemes.map((s) => `x-scheme-handler/${s};`).join('')}`, '',
  ].join('\n'));
  writeFileSync(join(config, 'mimeapps.list'), [
    '[Default Applications]', ...schemes.map((s) => `x-scheme-handler/${s}=link-catcher.desktop`), '',
  ].join('\n'));
  return { env: { XDG_DATA_HOME: data, XDG_CONFIG_HOME: config }, data, log };
}

// The links the stand-in handler has been given so far, in order.
export const handledLinks = (log) => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : []);
