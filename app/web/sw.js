// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// The service worker of one version of the web version: it keeps every file of that version in a
// cache named by it and serves them from there first, so that the program starts again with the
// line down. site.py writes the version and the digest of each file in.
"use strict";

const VERSION = "@KALIMBARA_VERSION@";
const FILES = @KALIMBARA_FILES@;

// Cache names carry the folder as well, so that copies in two folders of one server keep apart.
const PREFIX = "kalimbara " + new URL("./", self.location).pathname + " ";
const CACHE = PREFIX + VERSION;

// What a file is, whatever the server said: the browser compiles WebAssembly while it streams in
// only when it comes as application/wasm.
const TYPES = { html: "text/html; charset=utf-8", js: "text/javascript", wasm: "application/wasm",
                png: "image/png", json: "application/manifest+json" };

function typeOf(name) {
  return TYPES[name.slice(name.lastIndexOf(".") + 1)] || "application/octet-stream";
}

// Every file this worker keeps carries its version in this header: it was checked against that
// version's digest as it came in, and a cache holds a version whole or not at all, so a page of
// that version may run it without a check of its own. Nothing else sends it: it is taken off
// what the server sends.
const CHECKED = "Kalimbara-Checked";

// A download that brings nothing more for this long (in milliseconds: a stalled server) is given
// up, and with it the install; the next load tries again, rather than after the minutes the
// browser gives an install before it ends the worker.
const STALL = 5000;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), b => b.toString(16).padStart(2, "0")).join("");
}

// One file of this version, checked against its digest: a server half-way through putting up
// another version gives a mixture, which is never taken.
async function fetchChecked(name) {
  // The page and its icons are in the browser's own cache already: a revalidation costs no
  // second download of them. What that cache holds may be of another version all the same (a
  // server can answer "not modified" by the file's date, and a copy of an older file keeps its
  // date): then the file comes afresh from the server.
  // The page asks for its script and WebAssembly under its version, and the browser keeps them
  // under that address.
  const address = /\.(js|wasm)$/.test(name) ? `${name}?v=${VERSION}` : name;
  for (const mode of ["no-cache", "reload"]) {
    const body = await download(address, mode);
    if (hex(await crypto.subtle.digest("SHA-256", body)) === FILES[name])
      return new Response(body, { headers: { "Content-Type": typeOf(name), [CHECKED]: VERSION } });
  }
  throw new Error(`${name} is not the file of version ${VERSION}`);
}

// The body of the file at address, read as it comes, or an error if it stops coming.
async function download(address, mode) {
  const stop = new AbortController();
  let timer = 0;
  const alive = () => {
    clearTimeout(timer);
    timer = setTimeout(() => stop.abort(), STALL);
  };
  alive();
  try {
    const response = await fetch(new Request(address, { cache: mode, signal: stop.signal }));
    if (!response.ok)
      throw new Error(`${address}: ${response.status} ${response.statusText}`);
    const parts = [];
    const reader = response.body.getReader();
    for (let part = await reader.read(); !part.done; part = await reader.read()) {
      parts.push(part.value);
      alive();
    }
    return await new Blob(parts).arrayBuffer();
  } finally {
    clearTimeout(timer);
  }
}

async function install() {
  try {
    const responses = await Promise.all(Object.keys(FILES).map(fetchChecked));
    const cache = await caches.open(CACHE);
    await Promise.all(Object.keys(FILES).map((name, i) => cache.put(name, responses[i])));
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

// The version before goes as a whole once this one takes over.
async function activate() {
  for (const name of await caches.keys()) {
    if (name.startsWith(PREFIX) && name !== CACHE)
      await caches.delete(name);
  }
  await self.clients.claim();
}

// A page asks for its files with the version it belongs to: they come from that version's cache,
// and from the server where that version is gone (the page takes only its own version's files,
// checked as they come, so an old page never runs a newer program).
async function respond(request, name, version) {
  const found = await caches.match(name, { cacheName: PREFIX + (version || VERSION) });
  if (found)
    return found;
  const response = await fetch(request);
  if (!response.headers.has(CHECKED))
    return response;
  const headers = new Headers(response.headers);
  headers.delete(CHECKED);
  return new Response(response.body, { status: response.status,
                                       statusText: response.statusText, headers });
}

self.addEventListener("install", event => event.waitUntil(install()));
self.addEventListener("activate", event => event.waitUntil(activate()));

// A page that finds this version installed and waiting lets it take over before it starts.
self.addEventListener("message", event => {
  if (event.data === "take over")
    self.skipWaiting();
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET")
    return;
  const url = new URL(request.url);
  const folder = new URL("./", self.location);
  if (url.origin !== folder.origin || !url.pathname.startsWith(folder.pathname))
    return;
  const name = decodeURIComponent(url.pathname.slice(folder.pathname.length));
  if (!Object.prototype.hasOwnProperty.call(FILES, name))
    return;
  event.respondWith(respond(request, name, url.searchParams.get("v")));
});

// The page takes the worker the server has as whole only with this line, the last.
// The end of version @KALIMBARA_VERSION@.
