/*
 * Holds the published page's stylesheet and script as raw string literals. They are returned as
 * views that stay valid for the whole run, since literals have static storage. The script reads
 * the day's record from the 'day-data' element, groups its pictures by parameter and fills the
 * parameter list. It then drives everything through show(), which sets the picture, legend,
 * slider, buttons, turnpoint table and address together. The address hash, the list, the slider,
 * the buttons, arrow keys and swipes all end in show(), and a clicked picture opens a full-size
 * view tied to a browser history entry.
 */
#include "app/SiteAssets.h"

namespace glidara {

// The [hidden] rule carries !important so that the hidden attribute wins over the display: flex
// and block rules below it. As a worked figure width, take --ratio 1.3 in an 800 px high window:
// (800 − 16) × 1.3 = 1019 px and (800 − 210) × 1.3 = 767 px, so the figure is 767 px wide where
// the page is wider than that. At 400 px high the second term gives 247 px, which is raised to 320
// px and stays under the 499 px cap. Buttons and lists are kept at least 44 px high for touch.
std::string_view siteStylesheet() {
    // Text colours keep at least 7:1 against their background; links and focus rings 4.5:1.
    return R"css(* { box-sizing: border-box; }
[hidden] { display: none !important; }
/* With scripts the viewer takes the list's place from the moment the picture is asked for. */
.scripted #list { display: none; }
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
/* The picture with its legend (--ratio is their width over their height together) stays within
   the window's height below the controls where that leaves it 320 px wide, and within the
   window's height always. */
figure { margin: 0 auto; width: min(100%, calc((100vh - 16px) * var(--ratio, 1.3)),
  max(320px, calc((100vh - 210px) * var(--ratio, 1.3)))); }
#picture, #legend, #extras img { display: block; width: 100%; max-width: 100%; height: auto; }
#picture, #extras img { touch-action: pan-y pinch-zoom; background: #f0f0f0; cursor: zoom-in; }
#summary, #task, .legend-text { margin: 6px 0; }
.notice { margin: 6px 0; padding: 6px 10px; border: 1px solid #8a6d00; border-radius: 6px;
  background: #fff6d6; }
.verdict { font-weight: 600; }
.verdict.flyable { color: #0a5a28; }
table { border-collapse: collapse; width: 100%; margin: 6px 0 12px; }
caption { text-align: left; font-weight: 600; padding: 4px 0; }
th, td { text-align: left; padding: 6px 8px; border-bottom: 1px solid #cccccc; }
td.number, th.number { text-align: right; font-variant-numeric: tabular-nums; }
figcaption { margin: 4px 0 12px; }
.full { position: fixed; inset: 0; z-index: 10; overflow: auto; background: #202020;
  touch-action: pan-x pan-y pinch-zoom; }
.full img { display: block; max-width: none; width: auto; height: auto; margin: 0 auto;
  background: #ffffff; }
.full button { position: fixed; top: 8px; right: 8px; z-index: 11; }
a { color: #0b50b8; }
:focus-visible { outline: 3px solid #0b50b8; outline-offset: 2px; }
footer { font-size: 0.875rem; padding-bottom: 16px; }
@media (max-width: 480px) {
  header, main, #list, footer { padding: 0 6px; }
  h1 { font-size: 1.15rem; }
}
)css";
}

// The script needs the element ids it looks up and a 'day-data' JSON holding pictures, parameters
// and extras, with route and task optional; with no pictures it stops at once and the plain list
// stays shown. The full view pushes a history entry, so Back closes it through popstate, and the
// close button and Esc call history.back() to spend that entry. A swipe counts only for one finger
// moving over 40 px sideways and more than twice as far as up or down. A leftward swipe steps
// forward, and the click that follows is swallowed so no full view opens.
std::string_view siteScript() {
    // dayOrder turns 12Z into 0, 23Z into 11, 0Z into 12 and 11Z into 23, so the slider runs from
    // 12Z to 11Z. nearest keeps the first of equal distances and does not wrap: with pictures at
    // 12, 15 and 18Z, hour 16 gives distances 4, 1 and 2 and picks 15Z. In fromAddress an hour of
    // one or two digits is looked for as given, while any other text is read by parseInt and
    // clamped to 0–23 ('abc' becomes 0). When the address names anything not held, show() rewrites
    // it and a notice names the request, each part clipped to 40 characters.
    return R"js((function () {
  'use strict';
  var data = JSON.parse(document.getElementById('day-data').textContent);
  if (!data.pictures.length) {
    return;
  }
  var byId = function (id) { return document.getElementById(id); };
  // Names from the address are looked up only among the page's own.
  var has = function (object, key) { return Object.prototype.hasOwnProperty.call(object, key); };
  var viewer = byId('viewer');
  var list = byId('list');
  var select = byId('param');
  var slider = byId('hour');
  var prev = byId('prev');
  var next = byId('next');
  var picture = byId('picture');
  var legend = byId('legend');
  var legendText = byId('legend-text');
  var notice = byId('notice');
  var when = byId('when');
  var summary = byId('summary');
  var task = byId('task');
  var extras = byId('extras');
  var full = byId('full');
  var fullPicture = byId('full-picture');

  // The pictures of each parameter in the order of the day (12Z first).
  var dayOrder = function (hour) { return ((hour + 12) % 24 + 24) % 24; };
  var pictures = Object.create(null);
  data.pictures.forEach(function (p) {
    (pictures[p.param] = pictures[p.param] || []).push(p);
  });
  Object.keys(pictures).forEach(function (code) {
    pictures[code].sort(function (a, b) { return dayOrder(a.hour) - dayOrder(b.hour); });
  });
  var parameters = Object.create(null);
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

  // The route's values at the turnpoints for the parameter and hour shown.
  function showRoute(code, p) {
    var route = data.route;
    if (!route) {
      return;
    }
    var parameter = parameters[code];
    var values = has(route.values, code) && has(route.values[code], String(p.hour)) ?
      route.values[code][String(p.hour)] : null;
    byId('turnpoints-caption').textContent = parameter.name + ' at each turnpoint, ' + p.local +
      ' (' + p.zuluLabel + ')' + (values ? '' : ': not held along the task at this hour');
    byId('turnpoints-value').textContent = parameter.name + (parameter.unit ? ' (' + parameter.unit + ')' : '');
    var body = document.querySelector('#turnpoints tbody');
    body.textContent = '';
    route.turnpoints.forEach(function (t, i) {
      var row = document.createElement('tr');
      [t.label, String(t.km), values ? (values[i] || 'no forecast') : '\u2013'].forEach(function (text, c) {
        var cell = document.createElement(c === 0 ? 'th' : 'td');
        if (c === 0) {
          cell.scope = 'row';
        } else {
          cell.className = 'number';
        }
        cell.textContent = text;
        row.appendChild(cell);
      });
      body.appendChild(row);
    });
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
    legendText.textContent = 'Legend: ' + p.legendText;
    when.textContent = p.local + ' local \u00b7 ' + p.zuluLabel + ' \u00b7 ' + p.period + ' forecast' +
      (p.drawn ? '' : ' \u00b7 no data on the map');
    summary.textContent = parameter.summary;
    showRoute(code, p);
    if (!keepAddress) {
      history.replaceState(history.state, '', '#param=' + encodeURIComponent(code) + '&hour=' + p.hour);
    }
    // The neighbours are fetched ahead once the picture is in, so stepping shows them at once.
    var ahead = function () {
      [index - 1, index + 1].forEach(function (i) {
        if (i >= 0 && i < held.length) {
          new Image().src = held[i].file;
        }
      });
    };
    if (picture.complete) {
      ahead();
    } else {
      picture.addEventListener('load', ahead, { once: true });
    }
  }

  function decoded(text) {
    try {
      return decodeURIComponent(text);
    } catch (error) {
      return text;
    }
  }

  // What the address asks for; what is not held is shown by the nearest held picture, with a
  // line saying so, and the address then names what is shown.
  function fromAddress() {
    var wanted = Object.create(null);
    location.hash.replace(/^#/, '').split('&').forEach(function (pair) {
      var at = pair.indexOf('=');
      if (at > 0) {
        wanted[decoded(pair.slice(0, at))] = decoded(pair.slice(at + 1));
      }
    });
    var askedParam = wanted.param !== undefined;
    var askedHour = wanted.hour !== undefined;
    var knownParam = askedParam && has(pictures, wanted.param);
    var code = knownParam ? wanted.param : shown.code;
    var hour = /^[0-9]{1,2}$/.test(wanted.hour || '') ? parseInt(wanted.hour, 10) : NaN;
    var index = isNaN(hour) ? (askedHour ? nearest(code, Math.max(0, Math.min(23,
      parseInt(wanted.hour, 10) || 0))) : shown.index) : nearest(code, hour);
    var odd = (askedParam && !knownParam) ||
      (askedHour && (isNaN(hour) || pictures[code][index].hour !== hour));
    show(code, index, !odd && location.hash.length > 1);
    if (odd) {
      var p = pictures[code][index];
      var clip = function (text) { return text.length > 40 ? text.slice(0, 40) + '\u2026' : text; };
      var asked = [];
      if (askedParam) {
        asked.push((knownParam ? parameters[code].name : '\u201c' + clip(wanted.param) + '\u201d'));
      }
      if (askedHour) {
        asked.push('hour \u201c' + clip(wanted.hour) + '\u201d');
      }
      notice.textContent = 'The address asked for ' + asked.join(' at ') +
        ', which this day does not hold; showing ' + parameters[code].name + ' at ' + p.local +
        ' (' + p.zuluLabel + ') instead.';
      notice.hidden = false;
    } else {
      notice.hidden = true;
    }
  }

  function choose(code, index) {
    notice.hidden = true;
    show(code, index, false);
  }

  function step(delta) {
    choose(shown.code, shown.index + delta);
  }

  // A picture at its own pixel size, to pan and pinch; Back or Esc closes it.
  function openFull(image) {
    fullPicture.src = image.getAttribute('src');
    fullPicture.alt = image.alt;
    full.hidden = false;
    history.pushState({ full: true }, '', location.href);
    byId('full-close').focus();
  }
  function closeFull() {
    if (!full.hidden) {
      full.hidden = true;
      fullPicture.removeAttribute('src');
    }
  }
  window.addEventListener('popstate', closeFull);
  byId('full-close').addEventListener('click', function () { history.back(); });

  select.addEventListener('change', function () {
    choose(select.value, nearest(select.value, pictures[shown.code][shown.index].hour));
  });
  slider.addEventListener('input', function () {
    choose(shown.code, parseInt(slider.value, 10));
  });
  prev.addEventListener('click', function () { step(-1); });
  next.addEventListener('click', function () { step(1); });
  document.addEventListener('keydown', function (event) {
    if (!full.hidden) {
      if (event.key === 'Escape') {
        history.back();
        event.preventDefault();
      }
      return;
    }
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
  var swiped = false;
  picture.addEventListener('touchstart', function (event) {
    touch = event.touches.length === 1 ?
      { x: event.touches[0].clientX, y: event.touches[0].clientY } : null;
    swiped = false;
  }, { passive: true });
  picture.addEventListener('touchend', function (event) {
    if (!touch || event.changedTouches.length !== 1) {
      return;
    }
    var dx = event.changedTouches[0].clientX - touch.x;
    var dy = event.changedTouches[0].clientY - touch.y;
    touch = null;
    if (Math.abs(dx) > 40 && Math.abs(dx) > 2 * Math.abs(dy)) {
      swiped = true;
      step(dx < 0 ? 1 : -1);
    }
  });
  picture.addEventListener('click', function () {
    if (!swiped) {
      openFull(picture);
    }
    swiped = false;
  });
  window.addEventListener('hashchange', fromAddress);

  if (data.task) {
    task.textContent = 'Task ' + data.task.text + ': ' + data.task.distance +
      ' ' + data.task.unit + ' from centre to centre';
  }
  if (data.route) {
    var verdict = byId('verdict');
    verdict.textContent = data.route.verdict;
    verdict.className = data.route.flyable ? 'verdict flyable' : 'verdict';
    byId('threshold').textContent = 'Flyable when the weakest thermal along the task reaches ' +
      data.route.threshold + ' (' + data.route.thresholdSource + ')' +
      (data.route.coverage ? '; the forecast covers ' + data.route.coverage.km + ' of the ' +
        data.route.coverage.of + ' km.' : '.');
  }
  // The charts below are asked for once the picture the address names is in.
  function addExtras() {
    data.extras.forEach(function (extra) {
      var figure = document.createElement('figure');
      var image = document.createElement('img');
      image.src = extra.file;
      image.alt = extra.caption;
      image.addEventListener('click', function () { openFull(image); });
      var caption = document.createElement('figcaption');
      caption.textContent = extra.caption;
      figure.appendChild(image);
      figure.appendChild(caption);
      extras.appendChild(figure);
    });
  }
  list.hidden = true;
  viewer.hidden = false;
  fromAddress();
  if (picture.complete) {
    addExtras();
  } else {
    var added = false;
    var once = function () {
      if (!added) {
        added = true;
        addExtras();
      }
    };
    picture.addEventListener('load', once, { once: true });
    picture.addEventListener('error', once, { once: true });
  }
})();
)js";
}

}  // namespace glidara
