#!/usr/bin/env node
// Serves the browser build (build/web/) over plain HTTP, with the content
// types a browser insists on (application/wasm for the module, or it will
// not compile it streaming). Node's own modules only.
//
// usage: node scripts/serve-web.mjs [--port N] [--host ADDRESS] [--root DIR]
//
// The default host is 127.0.0.1: only this machine reaches the game. With
// --host 0.0.0.0 every device on the network does (a phone on the same
// Wi-Fi, and anyone else there too). --port 0 takes a free port. The first
// line printed to standard output holds the address.
import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { stat, realpath } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
  '.wav': 'audio/wav',
  '.ogg': 'audio/ogg',
};

const USAGE = 'usage: node scripts/serve-web.mjs [--port N] [--host ADDRESS] [--root DIR]';

function fail(message, status = 2) {
  process.stderr.write(`serve-web: ${message}\n`);
  process.exit(status);
}

function parseArguments(argv) {
  const options = { port: 8080, host: '127.0.0.1', root: path.join(repoRoot, 'build', 'web') };
  const seen = new Set();
  for (let i = 0; i < argv.length; i++) {
    let name = argv[i];
    let value;
    if (name === '--help' || name === '-h') {
      process.stdout.write(`${USAGE}\n`);
      process.exit(0);
    }
    const eq = name.indexOf('=');
    if (name.startsWith('--') && eq > 0) {
      value = name.slice(eq + 1);
      name = name.slice(0, eq);
    }
    if (!['--port', '--host', '--root'].includes(name)) {
      fail(`unknown option '${argv[i]}'\n${USAGE}`);
    }
    if (seen.has(name)) fail(`${name} is given 2 times; give it once`);
    seen.add(name);
    if (value === undefined) {
      if (i + 1 >= argv.length) fail(`${name} needs a value`);
      value = argv[++i];
    }
    if (name === '--port') {
      if (!/^\d{1,5}$/.test(value) || Number(value) > 65535) {
        fail(`--port: expected a port number from 0 to 65535, got '${value}'`);
      }
      options.port = Number(value);
    } else if (name === '--host') {
      if (value === '') fail('--host: expected an address, got nothing');
      options.host = value;
    } else {
      options.root = path.resolve(value);
    }
  }
  return options;
}

// The file under ROOT that URL_PATH names, or an HTTP status when there is
// none. Requests that would leave ROOT (.. segments, encoded or not,
// backslashes, NUL bytes, symbolic links pointing out) are refused.
async function resolveFile(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return { status: 400 };
  }
  if (!decoded.startsWith('/') || decoded.includes('\0') || decoded.includes('\\')) {
    return { status: 400 };
  }
  if (decoded.split('/').some((segment) => segment === '..')) return { status: 403 };
  let file = path.join(root, decoded);
  if (file !== root && !file.startsWith(root + path.sep)) return { status: 403 };
  try {
    let info = await stat(file);
    if (info.isDirectory()) {
      file = path.join(file, 'index.html');
      info = await stat(file);
    }
    if (!info.isFile()) return { status: 404 };
    const real = await realpath(file);
    if (!real.startsWith(root + path.sep)) return { status: 403 };
    return { file: real, size: info.size };
  } catch {
    return { status: 404 };
  }
}

const STATUS_TEXT = { 400: 'bad request', 403: 'refused', 404: 'not found', 405: 'only GET and HEAD' };

function answerError(response, status, request) {
  if (status !== 404 || request.url !== '/favicon.ico') {
    process.stderr.write(`serve-web: ${status} ${request.method} ${request.url}\n`);
  }
  const body = `${status} ${STATUS_TEXT[status]}\n`;
  const headers = { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(body) };
  if (status === 405) headers.Allow = 'GET, HEAD';
  response.writeHead(status, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

function makeServer(root) {
  return createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      answerError(response, 405, request);
      return;
    }
    const urlPath = (request.url ?? '').split(/[?#]/, 1)[0];
    const found = await resolveFile(root, urlPath);
    if (found.status) {
      answerError(response, found.status, request);
      return;
    }
    response.writeHead(200, {
      'Content-Type': MIME_TYPES[path.extname(found.file).toLowerCase()] ?? 'application/octet-stream',
      'Content-Length': found.size,
      // A rebuild must reach the next reload.
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    const stream = createReadStream(found.file);
    stream.on('error', () => response.destroy());
    stream.pipe(response);
  });
}

function urlHost(host) {
  return host.includes(':') ? `[${host}]` : host;
}

function everyAddress(host) {
  return host === '0.0.0.0' || host === '::' || host === '[::]';
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  let root;
  try {
    root = await realpath(options.root);
    if (!(await stat(root)).isDirectory()) throw new Error('not a folder');
  } catch {
    fail(`${options.root} is not a folder; build the game first with scripts/build-web.sh (./run web does both)`, 1);
  }
  const host = options.host.replace(/^\[(.*)\]$/, '$1');
  const server = makeServer(root);
  server.on('error', (error) => {
    if (error.code === 'EADDRINUSE') {
      fail(`port ${options.port} on ${host} is in use; give another with --port`, 1);
    } else if (error.code === 'EADDRNOTAVAIL' || error.code === 'ENOTFOUND') {
      fail(`${host} is not an address of this machine; give another with --host`, 1);
    } else if (error.code === 'EACCES') {
      fail(`not allowed to listen on port ${options.port}; give one above 1023 with --port`, 1);
    }
    fail(`cannot listen on ${host}:${options.port}: ${error.message}`, 1);
  });
  server.listen(options.port, host, () => {
    const { port } = server.address();
    const relative = path.relative(process.cwd(), root);
    const shown = relative === '' ? '.' : relative.startsWith('..') ? root : relative;
    process.stdout.write(`serve-web: serving ${shown}/ at http://${urlHost(host)}:${port}/ (Ctrl+C stops)\n`);
    if (everyAddress(host)) {
      process.stdout.write('serve-web: listening on every network address: any device on these networks can reach it\n');
      for (const list of Object.values(networkInterfaces())) {
        for (const entry of list ?? []) {
          if (!entry.internal && entry.family === 'IPv4') {
            process.stdout.write(`serve-web:   http://${entry.address}:${port}/\n`);
          }
        }
      }
    }
  });
  const stop = () => {
    server.close(() => process.exit(0));
    server.closeAllConnections();
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

await main();
