# Sourced by the other scripts: puts a Node.js kept in .tools/ (installed by
# install-deps.sh where the system's is too old) ahead of the system's.
if [ -x "$(dirname "${BASH_SOURCE[0]}")/../.tools/node_modules/.bin/node" ]; then
  PATH="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.tools/node_modules/.bin:$PATH"
  export PATH
fi
