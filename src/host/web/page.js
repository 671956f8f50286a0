// Browser functions the page's C++ needs that no C declaration names: SDL's Web Audio backend calls these
// from its own inline JavaScript (the audio context resumed at the first press, its mixing callback).
mergeInto(LibraryManager.library, {
  vx_page_keep__deps: ['$autoResumeAudioContext', '$dynCall'],
  vx_page_keep: function() {},
});
