// The page's side of the web backend: the canvas, waiting, Web Audio, the
// browser's storage and the page's controls. Also counts what a test of the
// page needs to see (Module.flarnoxPage.seen).
Module.flarnoxPage = (() => {
  const seen = {keyWaits: 0, firstFrameMs: null, titleFrameMs: null, toneBuffers: 0, clipsPlayed: 0, saves: 0,
                ended: null};
  let wake = null;
  let audio = null;
  let speaker = null;
  // The speaker's node is unplugged after this much silence, so an idle page
  // renders no sound; the next tone plugs it in again.
  const SilentBuffersBeforeRest = 24;
  let silentBuffers = 0;
  let speakerPlugged = false;
  let context2d = null;

  function canvas() {
    return document.getElementById('screen');
  }

  // Browsers refuse sound before the first key or click; the speaker starts then.
  function startAudio() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume();
      return;
    }
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    audio = new AudioContext();
    speaker = audio.createScriptProcessor(1024, 0, 1);
    speaker.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      const leadUs = Math.max(0, event.playbackTime - audio.currentTime) * 1e6;
      const at = Module._flarnox_wall_micros() + leadUs;
      const levels = Module._flarnox_render_speaker(out.length, at);
      if (!levels) {
        out.fill(0);
        return;
      }
      out.set(HEAPF32.subarray(levels >> 2, (levels >> 2) + out.length));
      if (out.some((level) => level !== 0)) {
        ++seen.toneBuffers;
        silentBuffers = 0;
      } else if (++silentBuffers >= SilentBuffersBeforeRest) {
        speaker.disconnect();
        speakerPlugged = false;
      }
    };
    plugSpeaker();
    Module._flarnox_start_speaker(audio.sampleRate);
  }

  function plugSpeaker() {
    if (!speaker || speakerPlugged) return;
    silentBuffers = 0;
    speaker.connect(audio.destination);
    speakerPlugged = true;
  }

  function sleepNoMore() {
    if (wake) wake();
  }

  return {
    seen,
    startAudio,
    plugSpeaker,
    show(picture, width, height) {
      if (!context2d) context2d = canvas().getContext('2d', {alpha: false});
      const bytes = new Uint8ClampedArray(HEAPU8.buffer, picture, width * height * 4);
      context2d.putImageData(new ImageData(bytes, width, height), 0, 0);
      if (seen.firstFrameMs === null) {
        seen.firstFrameMs = -1;
        requestAnimationFrame(() => { seen.firstFrameMs = performance.now(); });
      }
    },
    // The text screen: nothing of the picture shows.
    blank() {
      if (!context2d) context2d = canvas().getContext('2d', {alpha: false});
      context2d.fillStyle = '#000';
      context2d.fillRect(0, 0, canvas().width, canvas().height);
    },
    // The game waits for a key, its picture presented: the first time, the
    // title is finished.
    keyWait() {
      if (++seen.keyWaits === 1) {
        requestAnimationFrame(() => { seen.titleFrameMs = performance.now(); });
      }
    },
    wake: sleepNoMore,
    // The game's waits: a timer, or at once when a key arrives.
    rest(ms) {
      return new Promise((resolve) => {
        const timer = setTimeout(finish, ms);
        function finish() {
          clearTimeout(timer);
          wake = null;
          resolve();
        }
        wake = finish;
      });
    },
    playClip(samples, rate) {
      if (!audio || audio.state !== 'running' || samples.length === 0) return Promise.resolve();
      const buffer = audio.createBuffer(1, samples.length, rate);
      const levels = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) levels[i] = (samples[i] - 128) / 128;
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      return new Promise((resolve) => {
        // A clip that never ends (a stalled device) must not keep the game waiting.
        const deadline = setTimeout(resolve, buffer.duration * 1000 + 2000);
        source.onended = () => {
          clearTimeout(deadline);
          ++seen.clipsPlayed;
          resolve();
        };
        source.start();
      });
    },
    loadStorage() {
      FS.mkdir('/saved');
      FS.mount(IDBFS, {}, '/saved');
      return new Promise((resolve) => FS.syncfs(true, () => resolve()));
    },
    saveStorage() {
      FS.syncfs(false, (error) => { if (!error) ++seen.saves; });
    },
    resetSettings() {
      try {
        FS.unlink('/saved/flarnox3.dat');
      } catch (missing) {
        // Nothing was saved: the defaults are in use already.
      }
      FS.syncfs(false, () => location.reload());
    },
    toggleFullscreen() {
      const frame = document.getElementById('frame');
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (frame.requestFullscreen) {
        frame.requestFullscreen().catch(() => {});
      }
      canvas().focus();
    },
    text(line) {
      const console = document.getElementById('console');
      console.textContent += line + '\n';
      console.hidden = false;
    },
    clearText() {
      const console = document.getElementById('console');
      console.textContent = '';
      console.hidden = true;
    },
    ended(code) {
      seen.ended = code;
      document.getElementById('ended').hidden = false;
    },
  };
})();

// The test mode: ?clock=HH:MM:SS pins the clock as the headless runner's.
(() => {
  const clock = new URLSearchParams(location.search).get('clock');
  if (clock) Module.arguments = ['--clock', clock];
})();
