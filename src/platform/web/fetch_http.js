// The browser's side of the page's HTTP client: requests by number through fetch, each finished one kept,
// with its order of finishing, until the game collects it on its pump. Error numbers are HttpError's.
mergeInto(LibraryManager.library, {
  $VxFetch: {
    next: 1,
    live: {},
    sequence: 1,
    TIMEOUT: 1,
    TOO_LARGE: 2,
    NETWORK: 3,
    BAD_ADDRESS: 4,
    REFUSED_SCHEME: 5,
    REFUSED_PATH: 6,
    // Seconds until another request is welcome, from a Retry-After value; -1 when it says nothing usable.
    retryAfter: function(text) {
      if (text === null) return -1;
      text = text.trim();
      if (/^[0-9]{1,9}$/.test(text)) return parseInt(text, 10);
      var when = Date.parse(text);
      return isNaN(when) ? -1 : Math.max(0, (when - Date.now()) / 1000);
    },
    finish: function(r, error, message) {
      if (r.done) return;
      r.done = true;
      r.sequence = VxFetch.sequence++;
      r.error = error;
      r.message = message;
      clearTimeout(r.totalTimer);
      clearTimeout(r.connectTimer);
      if (error) {
        r.body = null;
        try { r.controller.abort(); } catch (e) {}
      }
    },
  },

  // The request's number, or minus the error that refuses it at once.
  vx_fetch_start__deps: ['$VxFetch'],
  vx_fetch_start: function(post, urlPtr, headersPtr, bodyPtr, bodyLength, connectMs, totalMs, maxBytes,
                           maxHeaderBytes) {
    var url;
    try {
      url = new URL(UTF8ToString(urlPtr), document.baseURI);
    } catch (e) {
      return -VxFetch.BAD_ADDRESS;
    }
    if (url.protocol == 'file:') return -VxFetch.REFUSED_PATH;
    if (url.protocol != 'http:' && url.protocol != 'https:') return -VxFetch.REFUSED_SCHEME;
    var init = {method: post ? 'POST' : 'GET', redirect: 'follow', cache: 'no-cache', credentials: 'same-origin'};
    try {
      init.headers = new Headers(JSON.parse(UTF8ToString(headersPtr)));
    } catch (e) {
      return -VxFetch.BAD_ADDRESS;
    }
    if (post) init.body = HEAPU8.slice(bodyPtr, bodyPtr + bodyLength);
    var id = VxFetch.next++;
    var r = {done: false, sequence: 0, error: 0, message: '', status: 0, headers: [], body: null, retryAfter: -1,
             controller: new AbortController()};
    init.signal = r.controller.signal;
    VxFetch.live[id] = r;
    r.totalTimer = setTimeout(function() {
      VxFetch.finish(r, VxFetch.TIMEOUT, 'no complete answer within ' + totalMs + ' ms');
    }, totalMs);
    r.connectTimer = setTimeout(function() {
      VxFetch.finish(r, VxFetch.TIMEOUT, 'no answer within ' + Math.min(connectMs, totalMs) + ' ms');
    }, Math.min(connectMs, totalMs));
    var tooLarge = function() {
      VxFetch.finish(r, VxFetch.TOO_LARGE, 'the answer is longer than ' + maxBytes + ' bytes');
    };
    fetch(url.href, init).then(function(response) {
      if (r.done) return;
      clearTimeout(r.connectTimer);
      r.status = response.status;
      var headerBytes = 0;
      response.headers.forEach(function(value, name) {
        headerBytes += name.length + value.length + 4;
        r.headers.push([name, value]);
      });
      if (headerBytes > maxHeaderBytes) {
        VxFetch.finish(r, VxFetch.TOO_LARGE, "the answer's headers are longer than " + maxHeaderBytes + ' bytes');
        return;
      }
      r.retryAfter = VxFetch.retryAfter(response.headers.get('retry-after'));
      var declared = response.headers.get('content-length');
      if (declared !== null && Number(declared) > maxBytes && !response.headers.get('content-encoding')) {
        tooLarge();
        return;
      }
      if (!response.body) { // an answer without a body
        r.body = new Uint8Array(0);
        VxFetch.finish(r, 0, '');
        return;
      }
      var reader = response.body.getReader(), chunks = [], total = 0;
      var read = function() {
        return reader.read().then(function(part) {
          if (r.done) {
            reader.cancel().catch(function() {});
            return;
          }
          if (part.done) {
            var body = new Uint8Array(total), at = 0;
            chunks.forEach(function(c) { body.set(c, at); at += c.length; });
            r.body = body;
            VxFetch.finish(r, 0, '');
            return;
          }
          total += part.value.length;
          if (total > maxBytes) {
            reader.cancel().catch(function() {});
            tooLarge();
            return;
          }
          chunks.push(part.value);
          return read();
        });
      };
      return read();
    }).catch(function(e) {
      VxFetch.finish(r, VxFetch.NETWORK, String((e && e.message) || e));
    });
    return id;
  },

  // The order in which the request finished (from 1), or 0 while it runs.
  vx_fetch_finished__deps: ['$VxFetch'],
  vx_fetch_finished: function(id) {
    var r = VxFetch.live[id];
    return r && r.done ? r.sequence : 0;
  },

  // A finished request's outcome as JSON text in memory the caller frees.
  vx_fetch_meta__deps: ['$VxFetch', 'malloc'],
  vx_fetch_meta: function(id) {
    var r = VxFetch.live[id];
    var text = JSON.stringify(r ? {error: r.error, message: r.message, status: r.status, headers: r.headers,
                                   retryAfter: r.retryAfter}
                                : {error: VxFetch.NETWORK, message: 'unknown request'});
    var size = lengthBytesUTF8(text) + 1, p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
  },

  // A finished request's body in memory the caller frees; its length goes to *lengthPtr.
  vx_fetch_body__deps: ['$VxFetch', 'malloc'],
  vx_fetch_body: function(id, lengthPtr) {
    var r = VxFetch.live[id];
    var body = (r && r.body) || new Uint8Array(0);
    var p = _malloc(Math.max(1, body.length));
    HEAPU8.set(body, p);
    HEAP32[lengthPtr >> 2] = body.length;
    return p;
  },

  // Drops a request, ending its transfer if it still runs; its outcome is never told.
  vx_fetch_forget__deps: ['$VxFetch'],
  vx_fetch_forget: function(id) {
    var r = VxFetch.live[id];
    if (!r) return;
    if (!r.done) {
      r.done = true;
      clearTimeout(r.totalTimer);
      clearTimeout(r.connectTimer);
      try { r.controller.abort(); } catch (e) {}
    }
    delete VxFetch.live[id];
  },
});
