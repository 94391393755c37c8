// The page's side of the web host (web_host.cpp): canvas, input, message
// box overlay, audio output, gamepads and the browser's storage. Functions
// whose names end in _async give the browser its turn (ASYNCIFY) and return
// when what they wait for has happened.

var LibraryZuHost = {
  $ZU__deps: ['$FS', '$IDBFS'],
  $ZU: {
    canvas: null,
    context: null,
    pictures: 0,          // shown so far
    events: [],
    wake: null,           // resumes a waiting WaitEvent
    windowX: 0, windowY: 0, width: 0, height: 0,
    audio: null,          // {context, node, rate, channels, sent, startTime, analyser}
    gamepads: [null, null],
    keyDown: {},

    // Windows virtual-key codes, scan codes and the extended-key flag of the
    // keys a game reads, by KeyboardEvent.code.
    keys: (function () {
      var k = {
        Escape: [0x1B, 1], Backspace: [0x08, 14], Tab: [0x09, 15], Enter: [0x0D, 28],
        Space: [0x20, 57], ShiftLeft: [0x10, 42], ShiftRight: [0x10, 54],
        ControlLeft: [0x11, 29], ControlRight: [0x11, 29, 1], AltLeft: [0x12, 56],
        AltRight: [0x12, 56, 1], Pause: [0x13, 69], CapsLock: [0x14, 58],
        PageUp: [0x21, 73, 1], PageDown: [0x22, 81, 1], End: [0x23, 79, 1], Home: [0x24, 71, 1],
        ArrowLeft: [0x25, 75, 1], ArrowUp: [0x26, 72, 1], ArrowRight: [0x27, 77, 1],
        ArrowDown: [0x28, 80, 1], Insert: [0x2D, 82, 1], Delete: [0x2E, 83, 1],
        NumpadEnter: [0x0D, 28, 1], NumpadMultiply: [0x6A, 55], NumpadAdd: [0x6B, 78],
        NumpadSubtract: [0x6D, 74], NumpadDecimal: [0x6E, 83], NumpadDivide: [0x6F, 53, 1],
        Semicolon: [0xBA, 39], Equal: [0xBB, 13], Comma: [0xBC, 51], Minus: [0xBD, 12],
        Period: [0xBE, 52], Slash: [0xBF, 53], Backquote: [0xC0, 41], BracketLeft: [0xDB, 26],
        Backslash: [0xDC, 43], BracketRight: [0xDD, 27], Quote: [0xDE, 40],
      };
      var row = 'QWERTYUIOP', scan = 16, i;
      for (i = 0; i < row.length; i++) k['Key' + row[i]] = [row.charCodeAt(i), scan + i];
      row = 'ASDFGHJKL'; scan = 30;
      for (i = 0; i < row.length; i++) k['Key' + row[i]] = [row.charCodeAt(i), scan + i];
      row = 'ZXCVBNM'; scan = 44;
      for (i = 0; i < row.length; i++) k['Key' + row[i]] = [row.charCodeAt(i), scan + i];
      k.Digit0 = [0x30, 11];
      for (i = 1; i <= 9; i++) k['Digit' + i] = [0x30 + i, 1 + i];
      var pad = [82, 79, 80, 81, 75, 76, 77, 71, 72, 73];
      for (i = 0; i <= 9; i++) k['Numpad' + i] = [0x60 + i, pad[i]];
      var f = [59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88];
      for (i = 1; i <= 12; i++) k['F' + i] = [0x6F + i, f[i - 1]];
      return k;
    })(),

    push: function (e) {
      ZU.events.push(e);
      if (ZU.wake) {
        var wake = ZU.wake;
        ZU.wake = null;
        wake();
      }
    },

    // Client coordinates of a pointer event: the canvas may be shown at any size.
    clientPoint: function (e) {
      var r = ZU.canvas.getBoundingClientRect();
      var x = r.width > 0 ? (e.clientX - r.left) * ZU.width / r.width : 0;
      var y = r.height > 0 ? (e.clientY - r.top) * ZU.height / r.height : 0;
      return [Math.floor(x), Math.floor(y)];
    },

    listen: function () {
      var canvas = ZU.canvas;
      var key = function (down) {
        return function (e) {
          if (document.querySelector('#zu-box')) return;  // the box takes the keys
          var k = ZU.keys[e.code];
          if (!k) return;
          e.preventDefault();  // no scrolling, no browser shortcuts
          var repeat = down && (e.repeat || ZU.keyDown[e.code]);
          ZU.keyDown[e.code] = down;
          ZU.push({type: down ? 0 : 1, vk: k[0], scan: k[1], ext: k[2] ? 1 : 0, repeat: repeat ? 1 : 0});
        };
      };
      window.addEventListener('keydown', key(true));
      window.addEventListener('keyup', key(false));
      canvas.addEventListener('mousemove', function (e) {
        var p = ZU.clientPoint(e);
        ZU.push({type: 2, x: p[0], y: p[1]});
      });
      var button = function (type) {
        return function (e) {
          var b = {0: 1, 1: 3, 2: 2}[e.button];
          if (!b) return;
          var p = ZU.clientPoint(e);
          ZU.push({type: type, button: b, x: p[0], y: p[1]});
          if (type === 3) {
            canvas.focus();
            ZU.resumeAudio();
          }
          e.preventDefault();
        };
      };
      canvas.addEventListener('mousedown', button(3));
      window.addEventListener('mouseup', function (e) {
        if (e.target === canvas) button(4)(e);
      });
      canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
      window.addEventListener('keydown', function () { ZU.resumeAudio(); }, {capture: true});
      window.addEventListener('focus', function () { ZU.push({type: 5}); });
      window.addEventListener('blur', function () {
        // Keys held when the page loses the focus are let go.
        for (var code in ZU.keyDown) {
          if (ZU.keyDown[code]) {
            var k = ZU.keys[code];
            ZU.push({type: 1, vk: k[0], scan: k[1], ext: k[2] ? 1 : 0});
          }
        }
        ZU.keyDown = {};
        ZU.push({type: 6});
      });
      window.addEventListener('pagehide', function () { ZU.persist(); });
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden') ZU.persist();
      });
      window.addEventListener('gamepadconnected', function (e) { ZU.takeGamepad(e.gamepad); });
      window.addEventListener('gamepaddisconnected', function (e) {
        for (var i = 0; i < 2; i++) {
          if (ZU.gamepads[i] === e.gamepad.index) ZU.gamepads[i] = null;
        }
      });
    },

    takeGamepad: function (pad) {
      if (ZU.gamepads.indexOf(pad.index) >= 0) return;
      var free = ZU.gamepads.indexOf(null);
      if (free >= 0) ZU.gamepads[free] = pad.index;
    },

    resumeAudio: function () {
      if (ZU.audio && ZU.audio.context.state === 'suspended') ZU.audio.context.resume();
    },

    // Files the program writes into its folder and into the Windows folder
    // are copied into the browser's storage (IDBFS under /zu-storage) and
    // back at the next start; the program's own data, preloaded with the
    // page, is not. Each kept folder: {folder, stored, known: {path: mtime}}.
    kept: [],
    syncing: false,
    walk: function (folder, visit) {
      var names;
      try { names = FS.readdir(folder); } catch (e) { return; }
      names.forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = folder + '/' + name;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) ZU.walk(path, visit);
        else if (FS.isFile(stat.mode)) visit(path, stat);
      });
    },
    mkdirs: function (path) {
      var dir = '';
      path.split('/').forEach(function (part) {
        if (!part) return;
        dir += '/' + part;
        try { FS.mkdir(dir); } catch (e) {}
      });
    },
    copyFile: function (from, to) {
      ZU.mkdirs(to.substring(0, to.lastIndexOf('/')));
      FS.writeFile(to, FS.readFile(from));
    },
    persist: function () {
      if (!ZU.kept.length || ZU.syncing) return;
      var changed = false;
      ZU.kept.forEach(function (k) {
        ZU.walk(k.folder, function (path, stat) {
          var mtime = stat.mtime.getTime();
          if (k.known[path] === mtime) return;
          k.known[path] = mtime;
          ZU.copyFile(path, k.stored + path.substring(k.folder.length));
          changed = true;
        });
      });
      if (!changed) return;
      ZU.syncing = true;
      FS.syncfs(false, function (err) {
        ZU.syncing = false;
        if (err) console.warn('zu: the browser did not keep the files: ' + err);
      });
    },

    // Pictures of the glyphs: canvas text in the page's web fonts.
    glyphCanvas: null,

    // The MIDI synthesiser, js-synthesizer over FluidSynth, loaded on demand.
    synth: null,      // JSSynth.Synthesizer once made
    synthState: 0,    // 0 not asked, 1 loading, 2 ready, 3 failed
    loadScript: function (src) {
      return new Promise(function (resolve, reject) {
        var s = document.createElement('script');
        s.src = src;
        s.onload = resolve;
        s.onerror = function () { reject(new Error('cannot load ' + src)); };
        document.head.appendChild(s);
      });
    },
  },

  zu_web_init__deps: ['$ZU'],
  zu_web_init: function () {
    var canvas = Module['canvas'] || document.querySelector('canvas');
    ZU.canvas = canvas;
    canvas.tabIndex = 0;
    ZU.context = canvas.getContext('2d', {alpha: false});
    ZU.listen();
    if (navigator.getGamepads) {
      Array.prototype.forEach.call(navigator.getGamepads(), function (pad) {
        if (pad) ZU.takeGamepad(pad);
      });
    }
  },

  zu_web_open_window__deps: ['$ZU'],
  zu_web_open_window: function (caption, x, y, width, height) {
    document.title = UTF8ToString(caption);
    ZU.windowX = x;
    ZU.windowY = y;
    ZU.width = width;
    ZU.height = height;
    ZU.canvas.width = width;
    ZU.canvas.height = height;
    ZU.context.fillStyle = '#000';
    ZU.context.fillRect(0, 0, width, height);
    ZU.canvas.focus();
  },

  zu_web_show_window__deps: ['$ZU'],
  zu_web_show_window: function (visible) {
    ZU.canvas.style.visibility = visible ? 'visible' : 'hidden';
  },

  zu_web_focus__deps: ['$ZU'],
  zu_web_focus: function () { ZU.canvas.focus(); },

  zu_web_icon__deps: ['$ZU'],
  zu_web_icon: function (rgba, width, height) {
    var c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)), width, height);
    c.getContext('2d').putImageData(image, 0, 0);
    var link = document.querySelector('link[rel=icon]') || document.createElement('link');
    link.rel = 'icon';
    link.href = c.toDataURL();
    document.head.appendChild(link);
  },

  // Full screen where the browser allows it (after a key or a click), else
  // the picture fills the page.
  zu_web_fullscreen__deps: ['$ZU'],
  zu_web_fullscreen: function (on) {
    document.body.classList.toggle('zu-fullscreen', !!on);
    if (on && !document.fullscreenElement && ZU.canvas.requestFullscreen) {
      ZU.canvas.requestFullscreen().catch(function () {});
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    }
  },

  zu_web_show_picture__deps: ['$ZU'],
  zu_web_show_picture: function (rgba, width, height) {
    if (ZU.canvas.width !== width || ZU.canvas.height !== height) {
      ZU.canvas.width = width;
      ZU.canvas.height = height;
    }
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    ZU.context.putImageData(new ImageData(pixels, width, height), 0, 0);
    ZU.pictures++;
  },

  // Until the browser's next frame.
  zu_web_wait_frame_async__deps: ['$ZU'],
  zu_web_wait_frame_async: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      requestAnimationFrame(function () { wakeUp(); });
    });
  },

  zu_web_sleep_async: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) { setTimeout(wakeUp, ms); });
  },

  // An event as eight ints: type, vk, scan, extended, repeat, button, x, y.
  zu_web_poll_event__deps: ['$ZU'],
  zu_web_poll_event: function (out) {
    var e = ZU.events.shift();
    if (!e) return 0;
    var v = [e.type, e.vk || 0, e.scan || 0, e.ext || 0, e.repeat || 0, e.button || 0, e.x || 0, e.y || 0];
    for (var i = 0; i < 8; i++) HEAP32[(out >> 2) + i] = v[i];
    return 1;
  },

  zu_web_wait_event_async__deps: ['$ZU'],
  zu_web_wait_event_async: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      if (ZU.events.length) wakeUp();
      else ZU.wake = wakeUp;
    });
  },

  zu_web_cursor__deps: ['$ZU'],
  zu_web_cursor: function (visible) { ZU.canvas.style.cursor = visible ? 'default' : 'none'; },

  zu_web_screen: function (out) {
    HEAP32[out >> 2] = window.screen.width || 1024;
    HEAP32[(out >> 2) + 1] = window.screen.height || 768;
  },

  // The box: an overlay on the page with the title, the text and its
  // buttons (0 OK, 1 OK and Cancel, 2 Yes and No); Enter takes the first
  // button, Escape the last. Returns the button's index.
  zu_web_message_box_async__deps: ['$ZU'],
  zu_web_message_box_async: function (text, title, buttons, icon) {
    var body = UTF8ToString(text), heading = UTF8ToString(title);
    return Asyncify.handleSleep(function (wakeUp) {
      var labels = [['OK'], ['OK', 'キャンセル'], ['はい', 'いいえ']][buttons] || ['OK'];
      var box = document.createElement('div');
      box.id = 'zu-box';
      box.setAttribute('role', 'alertdialog');
      var panel = document.createElement('div');
      panel.className = 'zu-box-panel zu-box-icon-' + icon;
      var h = document.createElement('div');
      h.className = 'zu-box-title';
      h.textContent = heading;
      var p = document.createElement('div');
      p.className = 'zu-box-text';
      p.textContent = body;
      var row = document.createElement('div');
      row.className = 'zu-box-buttons';
      var done = function (i) {
        window.removeEventListener('keydown', keys, true);
        box.remove();
        ZU.canvas.focus();
        wakeUp(i);
      };
      var keys = function (e) {
        if (e.key === 'Enter') done(0);
        else if (e.key === 'Escape') done(labels.length - 1);
        else return;
        e.preventDefault();
        e.stopPropagation();
      };
      labels.forEach(function (label, i) {
        var b = document.createElement('button');
        b.textContent = label;
        b.onclick = function () { done(i); };
        row.appendChild(b);
      });
      panel.appendChild(h);
      panel.appendChild(p);
      panel.appendChild(row);
      box.appendChild(panel);
      document.body.appendChild(box);
      row.firstChild.focus();
      window.addEventListener('keydown', keys, true);
    });
  },

  zu_web_beep__deps: ['$ZU'],
  zu_web_beep: function () {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    var ctx = ZU.audio ? ZU.audio.context : (ZU.beepContext = ZU.beepContext || new Context());
    var osc = ctx.createOscillator(), gain = ctx.createGain();
    osc.frequency.value = 880;
    gain.gain.value = 0.1;
    osc.connect(gain).connect(ctx.destination);
    osc.start();
    osc.stop(ctx.currentTime + 0.1);
  },

  // Audio: the output at the program's rate, fed ahead of what it plays.
  // An AudioWorklet plays the frames posted to it; where the browser has
  // none, each block is an AudioBuffer started at its time.
  zu_web_audio_open__deps: ['$ZU'],
  zu_web_audio_open: function (rate, channels) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var ctx;
    try {
      ctx = new Context({sampleRate: rate, latencyHint: 'interactive'});
    } catch (e) {
      return 0;
    }
    var a = {context: ctx, node: null, rate: rate, channels: channels, sent: 0, next: 0,
             start: performance.now(), pending: []};
    a.analyser = ctx.createAnalyser();
    a.analyser.fftSize = 2048;
    a.analyser.connect(ctx.destination);
    ZU.audio = a;
    if (ctx.audioWorklet && window.AudioWorkletNode) {
      var code = 'class ZuOutput extends AudioWorkletProcessor {' +
        ' constructor() { super(); this.queue = []; this.at = 0; this.played = 0;' +
        '   this.port.onmessage = (e) => { this.queue.push(e.data); }; }' +
        ' process(inputs, outputs) { var out = outputs[0], n = out[0].length, i = 0;' +
        '   while (i < n && this.queue.length) { var b = this.queue[0], left = b[0].length - this.at;' +
        '     var m = Math.min(left, n - i);' +
        '     for (var c = 0; c < out.length; c++) out[c].set(b[Math.min(c, b.length - 1)].subarray(this.at, this.at + m), i);' +
        '     i += m; this.at += m; if (this.at >= b[0].length) { this.queue.shift(); this.at = 0; } }' +
        '   this.played += n; return true; } }' +
        'registerProcessor("zu-output", ZuOutput);';
      var url = URL.createObjectURL(new Blob([code], {type: 'application/javascript'}));
      ctx.audioWorklet.addModule(url).then(function () {
        if (ZU.audio !== a) return;
        a.node = new AudioWorkletNode(ctx, 'zu-output', {numberOfInputs: 0, outputChannelCount: [2]});
        a.node.connect(a.analyser);
        a.pending.forEach(function (b) { a.node.port.postMessage(b, b.map(function (c) { return c.buffer; })); });
        a.pending = [];
      }).catch(function (e) { console.warn('zu: no audio worklet: ' + e); a.noWorklet = true; });
    } else {
      a.noWorklet = true;
    }
    return 1;
  },

  zu_web_audio_close__deps: ['$ZU'],
  zu_web_audio_close: function () {
    if (!ZU.audio) return;
    ZU.audio.context.close();
    ZU.audio = null;
  },

  // How many frames to mix now: the output is kept about `lead` seconds
  // ahead of its clock (the page's while the browser holds the sound back
  // until a key or click), and never more than that is caught up at once.
  zu_web_audio_wanted__deps: ['$ZU'],
  zu_web_audio_wanted: function (lead) {
    var a = ZU.audio;
    if (!a) return 0;
    var now = a.context.state === 'running' ? a.context.currentTime : (performance.now() - a.start) / 1000;
    if (a.context.state === 'running' && !a.running) {
      // Sound begins now: what was queued while it was held back is old.
      a.running = true;
      a.sent = Math.round(now * a.rate);
    } else if (a.context.state !== 'running') {
      a.running = false;
    }
    var target = Math.round((now + lead) * a.rate);
    if (a.sent < target - 2 * lead * a.rate) a.sent = Math.round(target - lead * a.rate);
    return Math.max(0, target - a.sent);
  },

  zu_web_audio_push__deps: ['$ZU'],
  zu_web_audio_push: function (samples, frames, bits) {
    var a = ZU.audio;
    if (!a) return;
    a.sent += frames;
    if (!a.running) return;  // not heard: mixed on time and dropped
    var channels = [], c, i;
    for (c = 0; c < a.channels; c++) channels.push(new Float32Array(frames));
    if (bits === 16) {
      var s16 = HEAP16.subarray(samples >> 1, (samples >> 1) + frames * a.channels);
      for (i = 0; i < frames; i++) {
        for (c = 0; c < a.channels; c++) channels[c][i] = s16[i * a.channels + c] / 32768;
      }
    } else {
      var u8 = HEAPU8.subarray(samples, samples + frames * a.channels);
      for (i = 0; i < frames; i++) {
        for (c = 0; c < a.channels; c++) channels[c][i] = (u8[i * a.channels + c] - 128) / 128;
      }
    }
    if (a.node) {
      a.node.port.postMessage(channels, channels.map(function (ch) { return ch.buffer; }));
    } else if (a.noWorklet) {
      var buffer = a.context.createBuffer(a.channels, frames, a.rate);
      for (c = 0; c < a.channels; c++) buffer.getChannelData(c).set(channels[c]);
      var source = a.context.createBufferSource();
      source.buffer = buffer;
      source.connect(a.analyser);
      a.next = Math.max(a.next, a.context.currentTime);
      source.start(a.next);
      a.next += frames / a.rate;
    } else {
      a.pending.push(channels);
    }
  },

  // A gamepad as the joystick reading: six axes 0..65535 and 32 buttons.
  zu_web_gamepad__deps: ['$ZU'],
  zu_web_gamepad: function (joystick, out) {
    if (!navigator.getGamepads) return 0;
    var index = ZU.gamepads[joystick];
    var pad = index == null ? null : navigator.getGamepads()[index];
    if (!pad || !pad.connected) return 0;
    for (var i = 0; i < 6; i++) {
      var v = i < pad.axes.length ? pad.axes[i] : 0;
      HEAP32[(out >> 2) + i] = Math.max(0, Math.min(65535, Math.round((v + 1) * 32767.5)));
    }
    var bits = 0;
    for (var b = 0; b < Math.min(32, pad.buttons.length); b++) {
      if (pad.buttons[b].pressed) bits |= 1 << b;
    }
    HEAP32[(out >> 2) + 6] = bits;
    return 1;
  },

  // The browser's storage (see ZU.persist), read back before the program
  // starts; what changes is kept within a second and when the page goes.
  zu_web_storage_async__deps: ['$ZU'],
  zu_web_storage_async: function (windowsFolder, programFolder) {
    var windows = UTF8ToString(windowsFolder), program = UTF8ToString(programFolder);
    return Asyncify.handleSleep(function (wakeUp) {
      // The program's folder exists even for a program without data.
      ZU.mkdirs(program);
      ZU.mkdirs(windows);
      ZU.mkdirs('/zu-storage');
      try {
        FS.mount(IDBFS, {}, '/zu-storage');
      } catch (e) {
        return wakeUp(0);
      }
      FS.syncfs(true, function (err) {
        if (err) console.warn('zu: the browser\'s storage cannot be read: ' + err);
        ZU.kept = [{folder: program, stored: '/zu-storage/program'},
                   {folder: windows, stored: '/zu-storage/windows'}];
        // Earlier runs' files back into their folders.
        ZU.kept.forEach(function (k) {
          ZU.walk(k.stored, function (path) {
            ZU.copyFile(path, k.folder + path.substring(k.stored.length));
          });
          // Only what changes from now on is kept.
          k.known = {};
          ZU.walk(k.folder, function (path, stat) { k.known[path] = stat.mtime.getTime(); });
        });
        setInterval(function () { ZU.persist(); }, 1000);
        wakeUp(1);
      });
    });
  },

  // Fonts: each file the page names (Module.zuFonts) fetched beside it,
  // written to the file system (the font list reads its metrics there) and
  // added as a web font named "zu-<file>".
  zu_web_load_fonts_async__deps: ['$ZU'],
  zu_web_load_fonts_async: function (folder) {
    var list = Module['zuFonts'] || [], dir = UTF8ToString(folder);
    return Asyncify.handleSleep(function (wakeUp) {
      try { FS.mkdir(dir); } catch (e) {}
      var base = Module['fontBase'] || 'fonts/';
      Promise.all(list.map(function (file) {
        return fetch(base + file).then(function (r) {
          if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
          return r.arrayBuffer();
        }).then(function (bytes) {
          FS.writeFile(dir + '/' + file, new Uint8Array(bytes));
          var face = new FontFace('zu-' + file, bytes);
          return face.load().then(function (f) { document.fonts.add(f); });
        }).catch(function (e) {
          console.warn('zu: font ' + file + ' did not load: ' + e);
        });
      })).then(function () { wakeUp(0); });
    });
  },

  // Renders one character of a web font at ppem pixels a em, slanted for a
  // synthetic italic. Writes advance, left, top, width and height to
  // `metrics` and the coverage (a byte a pixel, width x height) to `out`
  // when it holds `capacity` bytes; returns the bytes the picture needs, or
  // -1 when the font has no glyph for it.
  zu_web_glyph__deps: ['$ZU'],
  zu_web_glyph: function (file, ppem, oblique, codepoint, metrics, out, capacity) {
    var family = 'zu-' + UTF8ToString(file);
    var c = ZU.glyphCanvas;
    if (!c) {
      c = ZU.glyphCanvas = document.createElement('canvas');
      c.ctx = c.getContext('2d', {willReadFrequently: true});
    }
    var ctx = c.ctx;
    var text = String.fromCodePoint(codepoint);
    ctx.font = ppem + 'px "' + family + '"';
    if (!document.fonts.check(ctx.font, text)) return -1;
    var m = ctx.measureText(text);
    var slant = oblique ? 0.2126 : 0;
    var pad = 2 + Math.ceil(ppem * slant);
    var left = Math.floor(-m.actualBoundingBoxLeft) - pad;
    var right = Math.ceil(m.actualBoundingBoxRight) + pad;
    var top = Math.ceil(m.actualBoundingBoxAscent) + 1;
    var bottom = Math.ceil(m.actualBoundingBoxDescent) + 1;
    var w = Math.max(0, right - left), h = Math.max(0, top + bottom);
    HEAP32[metrics >> 2] = Math.round(m.width);
    if (w === 0 || h === 0 || !text.trim()) {
      HEAP32[(metrics >> 2) + 3] = 0;
      HEAP32[(metrics >> 2) + 4] = 0;
      return 0;
    }
    if (w * h > capacity) return w * h;
    if (c.width < w || c.height < h) {
      c.width = Math.max(c.width, w);
      c.height = Math.max(c.height, h);
      c.ctx.font = ctx.font;
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, c.width, c.height);
    ctx.setTransform(1, 0, -slant, 1, -left, top);
    ctx.fillStyle = '#fff';
    ctx.textBaseline = 'alphabetic';
    ctx.fillText(text, 0, 0);
    var data = ctx.getImageData(0, 0, w, h).data;
    for (var i = 0; i < w * h; i++) HEAPU8[out + i] = data[i * 4 + 3];
    HEAP32[(metrics >> 2) + 1] = left;
    HEAP32[(metrics >> 2) + 2] = top;
    HEAP32[(metrics >> 2) + 3] = w;
    HEAP32[(metrics >> 2) + 4] = h;
    return w * h;
  },

  // The synthesiser: js-synthesizer and its FluidSynth loaded beside the
  // page, the SoundFont fetched; 1 loading, 2 ready, 3 failed.
  zu_web_synth_prepare__deps: ['$ZU'],
  zu_web_synth_prepare: function (soundFont, rate) {
    if (ZU.synthState) return;
    // Outside a page (the tests under node) MIDI plays silently, on time.
    if (typeof document === 'undefined' || typeof fetch !== 'function') {
      ZU.synthState = 3;
      return;
    }
    ZU.synthState = 1;
    var url = UTF8ToString(soundFont);
    var base = Module['synthBase'] || 'synth/';
    var font = fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ': ' + r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    });
    ZU.loadScript(base + 'libfluidsynth.js')
      .then(function () { return ZU.loadScript(base + 'js-synthesizer.min.js'); })
      .then(function () { return JSSynth.waitForReady(); })
      .then(function () {
        // As the native synthesiser: a SoundFont that does not load is
        // answered by silence, not by FluidSynth's own messages.
        JSSynth.disableLogging(JSSynth.LogLevel.Panic);
        var synth = new JSSynth.Synthesizer();
        synth.init(rate);
        return font.then(function (bytes) { return synth.loadSFont(bytes); }).then(function () {
          ZU.synth = synth;
          ZU.synthState = 2;
        });
      })
      .catch(function (e) {
        console.warn('zu: MIDI plays silently: ' + e);
        ZU.synthState = 3;
      });
  },

  zu_web_synth_state__deps: ['$ZU'],
  zu_web_synth_state: function () { return ZU.synthState; },

  // One MIDI message to the synthesiser (status, two data bytes), or a
  // system exclusive payload.
  zu_web_synth_send__deps: ['$ZU'],
  zu_web_synth_send: function (status, a, b) {
    var s = ZU.synth;
    if (!s) return;
    var ch = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80: s.midiNoteOff(ch, a); break;
      case 0x90: s.midiNoteOn(ch, a, b); break;
      case 0xA0: s.midiKeyPressure(ch, a, b); break;
      case 0xB0: s.midiControl(ch, a, b); break;
      case 0xC0: s.midiProgramChange(ch, a); break;
      case 0xD0: s.midiChannelPressure(ch, a); break;
      case 0xE0: s.midiPitchBend(ch, a | (b << 7)); break;
    }
  },

  zu_web_synth_sysex__deps: ['$ZU'],
  zu_web_synth_sysex: function (data, length) {
    if (ZU.synth) ZU.synth.midiSysEx(HEAPU8.slice(data, data + length));
  },

  // 0 all notes off, 1 all sounds off, 2 system reset.
  zu_web_synth_reset__deps: ['$ZU'],
  zu_web_synth_reset: function (what) {
    var s = ZU.synth;
    if (!s) return;
    if (what === 0) s.midiAllNotesOff();
    else if (what === 1) s.midiAllSoundsOff();
    else s.midiSystemReset();
  },

  zu_web_synth_rate__deps: ['$ZU'],
  zu_web_synth_rate: function (rate) {
    // FluidSynth's own module is the page's global Module (this program's is not).
    var fluid = window['Module'];
    if (ZU.synth && fluid && fluid['_fluid_synth_set_sample_rate'])
      fluid['_fluid_synth_set_sample_rate'](ZU.synth.getRawSynthesizer(), rate);
  },

  zu_web_synth_voices__deps: ['$ZU'],
  zu_web_synth_voices: function () { return ZU.synth && ZU.synth.isPlaying() ? 1 : 0; },

  zu_web_synth_render__deps: ['$ZU'],
  zu_web_synth_render: function (left, right, frames) {
    if (!ZU.synth) return;
    ZU.synth.render([HEAPF32.subarray(left >> 2, (left >> 2) + frames),
                     HEAPF32.subarray(right >> 2, (right >> 2) + frames)]);
  },

  // The program has ended: the page says so and offers to start it again.
  zu_web_ended__deps: ['$ZU'],
  zu_web_ended: function (result) {
    Module['zuEnded'] = true;
    Module['zuResult'] = result;
    ZU.persist();
    var note = document.createElement('div');
    note.id = 'zu-ended';
    note.textContent = '終了しました。';
    var again = document.createElement('button');
    again.textContent = 'もう一度';
    again.onclick = function () { location.reload(); };
    note.appendChild(again);
    document.body.appendChild(note);
    if (Module['onZuEnded']) Module['onZuEnded'](result);
  },

  // For the page's tests: the loudest sample the output played lately.
  zu_web_expose__deps: ['$ZU'],
  zu_web_expose: function () {
    Module['zuAudioPeak'] = function () {
      var a = ZU.audio;
      if (!a) return 0;
      var data = new Float32Array(a.analyser.fftSize);
      a.analyser.getFloatTimeDomainData(data);
      var peak = 0;
      for (var i = 0; i < data.length; i++) peak = Math.max(peak, Math.abs(data[i]));
      return peak;
    };
    Module['zuCanvas'] = function () { return ZU.canvas; };
    Module['zuPictures'] = function () { return ZU.pictures; };
    Module['zuScene'] = function () { return Module['_zu_web_scene'](); };
    Module['zuAudioState'] = function () {
      var a = ZU.audio;
      return a ? {state: a.context.state, worklet: !!a.node, noWorklet: !!a.noWorklet, sent: a.sent,
                  time: a.context.currentTime, rate: a.context.sampleRate} : null;
    };
  },
};

mergeInto(LibraryManager.library, LibraryZuHost);
