#include "app/SiteAssets.h"

namespace glidara {

std::string_view siteStylesheet() {
    // Text colours keep at least 7:1 against their background; links and focus rings 4.5:1.
    return R"css(* { box-sizing: border-box; }
[hidden] { display: none !important; }
html { -webkit-text-size-adjust: 100%; }
body {
  margin: 0;
  font: 16px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "Liberation Sans", Arial, sans-serif;
  color: #1b1b1b;
  background: #ffffff;
}
header, main, #list, footer { max-width: 1280px; margin: 0 auto; padding: 0 12px; }
h1 { font-size: 1.35rem; margin: 10px 0 2px; }
h2 { font-size: 1.1rem; margin: 18px 0 4px; }
.meta, .when, footer { color: #3b3b3b; }
.meta { margin: 0 0 6px; }
.when { margin: 4px 0 6px; font-weight: 600; }
.controls { display: flex; flex-wrap: wrap; align-items: center; gap: 6px 16px; }
.param { display: flex; align-items: center; gap: 8px; flex: 1 1 240px; min-width: 0; }
.param select { flex: 1 1 auto; min-width: 0; width: 100%; }
select, button { font: inherit; color: #1b1b1b; }
select { min-height: 44px; max-width: 100%; padding: 4px 8px; border: 1px solid #555555;
  border-radius: 6px; background: #ffffff; }
.hours { display: flex; align-items: center; gap: 8px; flex: 1 1 240px; min-width: 0; }
.hours input { flex: 1 1 auto; min-width: 0; height: 44px; margin: 0; }
button { min-width: 44px; min-height: 44px; border: 1px solid #555555; border-radius: 6px;
  background: #f0f0f0; cursor: pointer; }
button:disabled { color: #595959; background: #fafafa; cursor: default; }
/* The picture and its legend stay within the window's height below the controls. */
figure { margin: 0 auto; width: min(100%, max(320px, calc((100vh - 210px) * var(--ratio, 1.5)))); }
#picture, #legend, #extras img { display: block; width: 100%; max-width: 100%; height: auto; }
#picture { touch-action: pan-y pinch-zoom; background: #f0f0f0; }
#summary, #task { margin: 6px 0; }
a { color: #0b50b8; }
:focus-visible { outline: 3px solid #0b50b8; outline-offset: 2px; }
footer { font-size: 0.875rem; padding-bottom: 16px; }
@media (max-width: 480px) {
  header, main, #list, footer { padding: 0 6px; }
  h1 { font-size: 1.15rem; }
}
)css";
}

std::string_view siteScript() {
    return R"js((function () {
  'use strict';
  var data = JSON.parse(document.getElementById('day-data').textContent);
  if (!data.pictures.length) {
    return;
  }
  var byId = function (id) { return document.getElementById(id); };
  var viewer = byId('viewer');
  var list = byId('list');
  var select = byId('param');
  var slider = byId('hour');
  var prev = byId('prev');
  var next = byId('next');
  var picture = byId('picture');
  var legend = byId('legend');
  var when = byId('when');
  var summary = byId('summary');
  var task = byId('task');
  var extras = byId('extras');

  // The pictures of each parameter in the order of the day (12Z first).
  var dayOrder = function (hour) { return (hour + 12) % 24; };
  var pictures = {};
  data.pictures.forEach(function (p) {
    (pictures[p.param] = pictures[p.param] || []).push(p);
  });
  Object.keys(pictures).forEach(function (code) {
    pictures[code].sort(function (a, b) { return dayOrder(a.hour) - dayOrder(b.hour); });
  });
  var parameters = {};
  data.parameters.forEach(function (p) {
    if (pictures[p.code]) {
      parameters[p.code] = p;
      var option = document.createElement('option');
      option.value = p.code;
      option.textContent = p.unit ? p.name + ' (' + p.unit + ')' : p.name;
      select.appendChild(option);
    }
  });
  var shown = { code: select.options[0].value, index: 0 };

  // The picture of a parameter at the hour nearest to `hour`.
  function nearest(code, hour) {
    var best = 0;
    pictures[code].forEach(function (p, i) {
      var d = Math.abs(dayOrder(p.hour) - dayOrder(hour));
      if (d < Math.abs(dayOrder(pictures[code][best].hour) - dayOrder(hour))) {
        best = i;
      }
    });
    return best;
  }

  function show(code, index, keepAddress) {
    var held = pictures[code];
    index = Math.max(0, Math.min(held.length - 1, index));
    var p = held[index];
    var parameter = parameters[code];
    shown = { code: code, index: index };
    select.value = code;
    slider.max = String(held.length - 1);
    slider.value = String(index);
    slider.setAttribute('aria-valuetext', p.local + ', ' + p.zuluLabel);
    prev.disabled = index === 0;
    next.disabled = index === held.length - 1;
    picture.src = p.file;
    picture.alt = parameter.name + ' at ' + p.local + ' (' + p.zuluLabel + ')';
    legend.src = p.legend;
    legend.alt = 'Colour scale of ' + parameter.name + (parameter.unit ? ' in ' + parameter.unit : '');
    when.textContent = p.local + ' local \u00b7 ' + p.zuluLabel + ' \u00b7 ' + p.period + ' forecast' +
      (p.drawn ? '' : ' \u00b7 no data on the map');
    summary.textContent = parameter.summary;
    if (!keepAddress) {
      history.replaceState(null, '', '#param=' + encodeURIComponent(code) + '&hour=' + p.hour);
    }
    // The neighbours are fetched ahead, so stepping shows them at once.
    [index - 1, index + 1].forEach(function (i) {
      if (i >= 0 && i < held.length) {
        new Image().src = held[i].file;
      }
    });
  }

  function fromAddress() {
    var wanted = {};
    location.hash.replace(/^#/, '').split('&').forEach(function (pair) {
      var at = pair.indexOf('=');
      if (at > 0) {
        wanted[decodeURIComponent(pair.slice(0, at))] = decodeURIComponent(pair.slice(at + 1));
      }
    });
    var code = pictures[wanted.param] ? wanted.param : shown.code;
    var hour = parseInt(wanted.hour, 10);
    var index = isNaN(hour) ? shown.index : nearest(code, hour);
    show(code, index, location.hash.length > 1);
  }

  function step(delta) {
    show(shown.code, shown.index + delta, false);
  }

  select.addEventListener('change', function () {
    show(select.value, nearest(select.value, pictures[shown.code][shown.index].hour), false);
  });
  slider.addEventListener('input', function () {
    show(shown.code, parseInt(slider.value, 10), false);
  });
  prev.addEventListener('click', function () { step(-1); });
  next.addEventListener('click', function () { step(1); });
  document.addEventListener('keydown', function (event) {
    // The list and the slider take their own arrow keys.
    var target = event.target;
    if (event.altKey || event.ctrlKey || event.metaKey ||
        target === select || target === slider) {
      return;
    }
    if (event.key === 'ArrowLeft') {
      step(-1);
      event.preventDefault();
    } else if (event.key === 'ArrowRight') {
      step(1);
      event.preventDefault();
    }
  });
  var touch = null;
  picture.addEventListener('touchstart', function (event) {
    touch = event.touches.length === 1 ?
      { x: event.touches[0].clientX, y: event.touches[0].clientY } : null;
  }, { passive: true });
  picture.addEventListener('touchend', function (event) {
    if (!touch || event.changedTouches.length !== 1) {
      return;
    }
    var dx = event.changedTouches[0].clientX - touch.x;
    var dy = event.changedTouches[0].clientY - touch.y;
    touch = null;
    if (Math.abs(dx) > 40 && Math.abs(dx) > 2 * Math.abs(dy)) {
      step(dx < 0 ? 1 : -1);
    }
  });
  window.addEventListener('hashchange', fromAddress);

  if (data.task) {
    task.textContent = 'Task ' + data.task.text + ': ' + data.task.distance +
      ' ' + data.task.unit + ' from centre to centre';
  }
  data.extras.forEach(function (extra) {
    var figure = document.createElement('figure');
    var image = document.createElement('img');
    image.src = extra.file;
    image.alt = extra.caption;
    var caption = document.createElement('figcaption');
    caption.textContent = extra.caption;
    figure.appendChild(image);
    figure.appendChild(caption);
    extras.appendChild(figure);
  });
  list.hidden = true;
  viewer.hidden = false;
  fromAddress();
})();
)js";
}

}  // namespace glidara
