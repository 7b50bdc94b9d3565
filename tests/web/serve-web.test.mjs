// The static server of the browser build: content types, refused paths,
// options and their errors. Each test starts the server on a free loopback
// port over a small folder of its own and stops it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, symlinkSync, rmSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const server = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../scripts/serve-web.mjs');

function makeSite() {
  const top = mkdtempSync(path.join(tmpdir(), 'serve-web-'));
  const root = path.join(top, 'web');
  mkdirSync(path.join(root, 'levels'), { recursive: true });
  const files = {
    'index.html': '<!doctype html><title>game</title>',
    'wildfang.js': 'var Module = {};',
    'wildfang.wasm': '\0asm\x01\0\0\0',
    'wildfang.data': 'packed',
    'levels/index.html': 'level list',
    'notes.json': '{}',
    'unknown.xyz': 'x',
  };
  for (const [name, text] of Object.entries(files)) writeFileSync(path.join(root, name), text);
  writeFileSync(path.join(top, 'secret.txt'), 'not to be served');
  symlinkSync(path.join(top, 'secret.txt'), path.join(root, 'link.txt'));
  return { top, root, files };
}

// Starts the server; resolves with its process, the printed address and
// the output so far, once the address line is out (or the process ended).
function startServer(args) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [server, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    const done = (url) => resolve({ child, url, out, err: () => err });
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = /http:\/\/\S+\//.exec(out);
      if (match) done(match[0]);
    });
    child.stderr.on('data', (chunk) => (err += chunk));
    child.on('exit', (code) => resolve({ child, code, out, err: () => err }));
  });
}

function stopServer(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null) return resolve(child.exitCode);
    child.on('exit', (code, signal) => resolve(code ?? signal));
    child.kill('SIGTERM');
  });
}

// A raw request: the path goes out exactly as written (fetch would
// normalise dot segments away before sending).
function get(url, rawPath, method = 'GET') {
  const { hostname, port } = new URL(url);
  return new Promise((resolve, reject) => {
    const req = request({ host: hostname.replace(/^\[(.*)\]$/, '$1'), port, path: rawPath, method }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks).toString('latin1') }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('files are served whole with the content type the browser needs', async (t) => {
  const site = makeSite();
  const { child, url } = await startServer(['--root', site.root, '--port', '0']);
  t.after(() => rmSync(site.top, { recursive: true, force: true }));
  t.after(() => stopServer(child));
  assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/$/, 'the default host is the loopback address');
  const cases = [
    ['/', 'text/html; charset=utf-8', site.files['index.html']],
    ['/index.html', 'text/html; charset=utf-8', site.files['index.html']],
    ['/wildfang.js', 'text/javascript; charset=utf-8', site.files['wildfang.js']],
    ['/wildfang.wasm', 'application/wasm', site.files['wildfang.wasm']],
    ['/wildfang.data', 'application/octet-stream', site.files['wildfang.data']],
    ['/notes.json', 'application/json; charset=utf-8', site.files['notes.json']],
    ['/unknown.xyz', 'application/octet-stream', site.files['unknown.xyz']],
    ['/levels/', 'text/html; charset=utf-8', site.files['levels/index.html']],
    ['/index.html?level=0&autopilot=1', 'text/html; charset=utf-8', site.files['index.html']],
    ['/?level=3#top', 'text/html; charset=utf-8', site.files['index.html']],
  ];
  for (const [rawPath, type, body] of cases) {
    const res = await get(url, rawPath);
    assert.equal(res.status, 200, rawPath);
    assert.equal(res.headers['content-type'], type, rawPath);
    assert.equal(res.body, body, rawPath);
    assert.equal(Number(res.headers['content-length']), Buffer.byteLength(body, 'latin1'), rawPath);
  }
  const head = await get(url, '/wildfang.wasm', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-type'], 'application/wasm');
  assert.equal(head.body, '');
});

test('paths that leave the folder, missing files and other methods are refused', async (t) => {
  const site = makeSite();
  const { child, url } = await startServer(['--root', site.root, '--port', '0']);
  t.after(() => rmSync(site.top, { recursive: true, force: true }));
  t.after(() => stopServer(child));
  const cases = [
    ['/../secret.txt', 403],
    ['/levels/../../secret.txt', 403],
    ['/%2e%2e/secret.txt', 403],
    ['/..%2fsecret.txt', 403],
    ['/levels/%2E%2E%2F%2E%2E%2Fsecret.txt', 403],
    ['/link.txt', 403],
    ['/..%5csecret.txt', 400],
    ['/levels\\..\\..\\secret.txt', 400],
    ['/index.html%00.png', 400],
    ['/%E0%A4%A', 400],
    ['//etc/passwd', 404],
    ['/missing.js', 404],
    ['/levels/missing/', 404],
  ];
  for (const [rawPath, status] of cases) {
    const res = await get(url, rawPath);
    assert.equal(res.status, status, rawPath);
    assert.doesNotMatch(res.body, /not to be served/, rawPath);
  }
  for (const method of ['POST', 'PUT', 'DELETE']) {
    const res = await get(url, '/index.html', method);
    assert.equal(res.status, 405, method);
    assert.equal(res.headers.allow, 'GET, HEAD');
  }
});

test('the host is the one given, an IPv6 one written in brackets', async (t) => {
  const site = makeSite();
  t.after(() => rmSync(site.top, { recursive: true, force: true }));
  for (const [host, shown] of [['127.0.0.1', '127.0.0.1'], ['::1', '[::1]'], ['[::1]', '[::1]'], ['localhost', 'localhost']]) {
    const { child, url } = await startServer(['--root', site.root, '--port', '0', '--host', host]);
    t.after(() => stopServer(child));
    assert.match(url ?? '', new RegExp(`^http://${shown.replace(/[[\].]/g, '\\$&')}:\\d+/$`), host);
    const res = await get(url, '/wildfang.wasm');
    assert.equal(res.status, 200, host);
    assert.equal(res.headers['content-type'], 'application/wasm', host);
  }
});

test('mistakes on the command line are answered in words', async (t) => {
  const site = makeSite();
  t.after(() => rmSync(site.top, { recursive: true, force: true }));
  const cases = [
    [['--port', 'abc'], 2, /--port: expected a port number from 0 to 65535, got 'abc'/],
    [['--port', '70000'], 2, /--port: expected a port number/],
    [['--port'], 2, /--port needs a value/],
    [['--host', ''], 2, /--host: expected an address/],
    [['--prot', '8080'], 2, /unknown option '--prot'/],
    [['--port', '1', '--port=2'], 2, /--port is given 2 times/],
    [['--host', '192.0.2.1', '--port', '0'], 1, /192\.0\.2\.1 is not an address of this machine/],
  ];
  for (const [args, code, message] of cases) {
    const result = await startServer(['--root', site.root, ...args]);
    assert.equal(result.code, code, args.join(' '));
    assert.match(result.err(), message, args.join(' '));
  }
  const missing = await startServer(['--root', path.join(site.top, 'nothing'), '--port', '0']);
  assert.equal(missing.code, 1);
  assert.match(missing.err(), /is not a folder; build the game first with scripts\/build-web\.sh/);
});

test('a taken port is named, and the server stops cleanly when told to', async (t) => {
  const site = makeSite();
  t.after(() => rmSync(site.top, { recursive: true, force: true }));
  const first = await startServer(['--root', site.root, '--port', '0']);
  const port = new URL(first.url).port;
  const second = await startServer(['--root', site.root, '--port', port]);
  assert.equal(second.code, 1);
  assert.match(second.err(), new RegExp(`port ${port} on 127\\.0\\.0\\.1 is in use; give another with --port`));
  assert.equal(await stopServer(first.child), 0);
});
