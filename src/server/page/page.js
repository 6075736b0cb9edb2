// SPDX-License-Identifier: GPL-3.0-or-later
// The page of corvaly-cli serve: everything through the JSON interface
// (docs/server.md), the list kept up to date by its event stream. Text from
// the server is set as text, never as markup.
'use strict';

const kSeatClasses = ['硬座', '软座', '硬卧', '软卧', '站票'];
const kSearchSeats = ['全部', '软卧', '硬卧', '软座/一等座', '硬座/二等座', '站票'];
const $ = (id) => document.getElementById(id);
let csrfToken = '';
let watches = [];
let events = null;
let chart = null;

function element(tag, text, className) {
  const made = document.createElement(tag);
  if (text !== undefined) made.textContent = text;
  if (className) made.className = className;
  return made;
}

function button(text, id, onClick) {
  const made = element('button', text);
  made.type = 'button';
  if (id) made.id = id;
  made.addEventListener('click', onClick);
  return made;
}

// "01-04 08:30" (railway time) for an ISO time; "—" for none.
function timeText(iso) {
  if (!iso) return '—';
  const m = /^\d{4}-(\d\d-\d\d)T(\d\d:\d\d:\d\d)/.exec(iso);
  return m ? `${m[1]} ${m[2]}` : iso;
}

class ApiError extends Error {
  constructor(status, error) {
    super(error.message || `错误 ${status}`);
    this.status = status;
    this.code = error.code;
    this.field = error.field;
  }
}

async function api(method, path, body) {
  const headers = {};
  if (method !== 'GET') {
    headers['Content-Type'] = 'application/json';
    headers['X-CSRF-Token'] = csrfToken;
  }
  const answer = await fetch(path, {
    method, headers, credentials: 'same-origin', body: method === 'GET' ? undefined : JSON.stringify(body || {}),
  });
  const data = await answer.json().catch(() => ({}));
  if (!answer.ok) {
    if (answer.status === 401 && path !== '/api/login') showLogin();
    throw new ApiError(answer.status, data.error || {});
  }
  return data;
}

function showError(error) {
  $('pageError').textContent = error ? error.message : '';
}

// ---- login ----

function showLogin() {
  if (events) events.close();
  events = null;
  $('mainView').hidden = true;
  $('logoutButton').hidden = true;
  $('loginView').hidden = false;
  $('loginPassword').focus();
}

async function loggedIn(token) {
  csrfToken = token;
  $('loginView').hidden = true;
  $('mainView').hidden = false;
  $('logoutButton').hidden = false;
  listenToEvents();
  await Promise.all([loadWatches(), loadSearches(), loadRecent(), loadChannels()]);
}

async function start() {
  try {
    const session = await api('GET', '/api/session');
    return loggedIn(session.csrfToken);
  } catch (e) { /* no session yet */ }
  // Without any login set, this machine's own page gets in at once.
  try {
    const session = await api('POST', '/api/login', {});
    return loggedIn(session.csrfToken);
  } catch (e) {
    showLogin();
  }
}

$('loginForm').addEventListener('submit', async (event) => {
  event.preventDefault();
  const secret = $('loginPassword').value;
  $('loginError').textContent = '';
  try {
    // A token is long and random; anything else is the password.
    const asToken = /^[A-Za-z0-9_-]{40,}$/.test(secret);
    const session = await api('POST', '/api/login', asToken ? { token: secret } : { password: secret });
    $('loginPassword').value = '';
    await loggedIn(session.csrfToken);
  } catch (e) {
    // A token that is not one may still be a password.
    $('loginError').textContent = e.message;
  }
});

$('logoutButton').addEventListener('click', async () => {
  try { await api('POST', '/api/logout'); } catch (e) { /* ended anyway */ }
  csrfToken = '';
  showLogin();
});

// ---- the watch list ----

async function loadWatches() {
  try {
    const list = await api('GET', '/api/watches');
    watches = list.watches;
    drawWatches(list);
  } catch (e) { showError(e); }
}

function drawWatches(list) {
  const notes = [list.fault, list.runElsewhere, list.paceNote].filter((n) => n);
  $('watchNote').textContent = notes.join('\n');
  $('watchNote').hidden = notes.length === 0;
  $('watchListEmptyNote').hidden = watches.length > 0 || list.readOnly;
  $('addWatchButton').disabled = list.readOnly;
  $('pauseAllButton').disabled = list.readOnly || !watches.some((w) => !w.paused);
  $('resumeAllButton').disabled = list.readOnly || !watches.some((w) => w.paused);
  const items = watches.map((watch, index) => watchItem(watch, index, list.readOnly));
  $('watchList').replaceChildren(...items);
}

function stateText(state) {
  let text = state.text;
  if (state.word === 'waiting' && state.reason) text += `：${state.reason}`;
  if (state.until && state.word !== 'running') text += `（${timeText(state.until)} 再试）`;
  if (state.word === 'failed' && state.reason) text += `：${state.reason}`;
  return text;
}

// A button's change of the thing named, by its route; the list is read again after it.
function changeOf(name, reload) {
  return (path) => async () => {
    try { await api('POST', path, { names: [name] }); } catch (e) { showError(e); }
    reload();
  };
}

function watchItem(watch, index, readOnly) {
  const item = element('li');
  item.id = `watch-${index}`;
  item.dataset.name = watch.name;
  const head = element('div', undefined, 'watchHead');
  head.append(element('span', `${watch.name}　${watch.from}→${watch.to}`, 'watchName'));
  const state = element('span', stateText(watch.state), `watchState ${watch.state.word}`);
  state.id = `watchState-${index}`;
  head.append(state);
  const facts = element('div', undefined, 'watchFacts');
  const hours = watch.departAfter || watch.departBefore ? `${watch.departAfter}-${watch.departBefore}` : '全天';
  const delivered = (watch.delivery || []).map((d) => d.text).join(' · ');
  for (const fact of [
    `日期：${watch.datesText}`, `车次：${watch.trains.length ? watch.trains.join(',') : '全部'}`,
    `席别：${watch.seats.join(',')}`, `发车时段：${hours}`, `最少：${watch.minSeats} 张`,
    `上次查询：${timeText(watch.lastPass)}`,
    `下次查询：${watch.paused || watch.state.word === 'ended' ? '—' : timeText(watch.nextPass)}`,
    `最近有票：${watch.lastHit ? `${timeText(watch.lastHitAt)} ${watch.lastHit}` : '—'}`,
    `提醒送达：${delivered || '—'}`]) {
    facts.append(element('span', fact));
  }
  const buttons = element('div', undefined, 'watchButtons');
  const change = changeOf(watch.name, loadWatches);
  const pause = button(watch.paused ? '继续' : '暂停', `pauseWatch-${index}`,
    change(watch.paused ? '/api/watches/resume' : '/api/watches/pause'));
  const edit = button('修改', `editWatch-${index}`, () => openEditor(watch));
  const remove = button('删除', `removeWatch-${index}`, async () => {
    if (!window.confirm(`删除有票提醒“${watch.name}”吗？`)) return;
    await change('/api/watches/remove')();
  });
  const chartButton = button('余票走势', `chartWatch-${index}`, () => openChart(watch));
  for (const b of [pause, edit, remove]) b.disabled = readOnly;
  buttons.append(pause, edit, remove, chartButton);
  item.append(head, facts, buttons);
  return item;
}

for (const [id, path] of [['pauseAllButton', '/api/watches/pause-all'], ['resumeAllButton', '/api/watches/resume-all']]) {
  $(id).addEventListener('click', async () => {
    try { await api('POST', path); } catch (e) { showError(e); }
    loadWatches();
  });
}

// ---- the editor ----

for (const name of kSeatClasses) {
  const label = element('label');
  const box = element('input');
  box.type = 'checkbox';
  box.value = name;
  box.id = `watchSeat-${kSeatClasses.indexOf(name)}`;
  label.append(box, document.createTextNode(name));
  $('watchSeats').append(label);
}

const kFields = ['Name', 'From', 'To', 'Dates', 'Trains', 'DepartAfter', 'DepartBefore', 'MinSeats', 'Interval', 'RingMinutes'];

function openEditor(watch) {
  $('editorTitle').textContent = watch ? `修改有票提醒“${watch.name}”` : '添加有票提醒';
  $('watchOldName').value = watch ? watch.name : '';
  const values = watch ? {
    Name: watch.name, From: watch.from, To: watch.to, Dates: watch.dates.join(','), Trains: watch.trains.join(','),
    DepartAfter: watch.departAfter, DepartBefore: watch.departBefore, MinSeats: String(watch.minSeats),
    Interval: watch.interval === null ? '' : String(watch.interval),
    RingMinutes: watch.ringMinutes === null ? '' : String(watch.ringMinutes),
  } : {};
  for (const field of kFields) $(`watch${field}`).value = values[field] || '';
  for (const box of $('watchSeats').querySelectorAll('input')) box.checked = !watch || watch.seats.includes(box.value);
  $('watchRing').checked = !!(watch && watch.ring);
  $('watchRingInQuietHours').checked = !!(watch && watch.ringInQuietHours);
  $('watchFormError').textContent = '';
  $('editorSection').hidden = false;
  $('editorSection').scrollIntoView();
  $('watchFrom').focus();
}

$('addWatchButton').addEventListener('click', () => openEditor(null));
$('cancelWatchButton').addEventListener('click', () => { $('editorSection').hidden = true; });

$('watchForm').addEventListener('submit', async (event) => {
  event.preventDefault();
  const form = {};
  for (const field of kFields) form[field.charAt(0).toLowerCase() + field.slice(1)] = $(`watch${field}`).value.trim();
  form.seats = [...$('watchSeats').querySelectorAll('input:checked')].map((b) => b.value).join(',');
  form.ring = $('watchRing').checked;
  form.ringInQuietHours = $('watchRingInQuietHours').checked;
  const oldName = $('watchOldName').value;
  if (oldName) form.oldName = oldName;
  try {
    await api('POST', oldName ? '/api/watches/edit' : '/api/watches', form);
    $('editorSection').hidden = true;
    loadWatches();
  } catch (e) {
    $('watchFormError').textContent = e.message;
    const member = e.field === 'ring' ? 'ringMinutes' : e.field;
    const box = member && $(`watch${member.charAt(0).toUpperCase()}${member.slice(1)}`);
    if (box) box.focus();
  }
});

// The station suggestions, as the editor's station boxes offer them.
function attachSuggestions(box, list) {
  let asked = 0;
  box.addEventListener('input', async () => {
    const typed = box.value.trim();
    const mine = ++asked;
    if (!typed) return list.replaceChildren();
    try {
      const found = await api('GET', `/api/stations?q=${encodeURIComponent(typed)}`);
      if (mine !== asked) return;
      list.replaceChildren(...found.stations.map((name, i) => {
        const item = element('li', name);
        item.id = `${list.id}-${i}`;
        item.addEventListener('mousedown', (e) => {
          e.preventDefault();
          box.value = name;
          list.replaceChildren();
        });
        return item;
      }));
    } catch (e) { list.replaceChildren(); }
  });
  box.addEventListener('blur', () => list.replaceChildren());
  box.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && list.firstChild) {
      e.preventDefault();
      box.value = list.firstChild.textContent;
      list.replaceChildren();
    }
  });
}
attachSuggestions($('watchFrom'), $('watchFromSuggestions'));
attachSuggestions($('watchTo'), $('watchToSuggestions'));

// ---- the saved searches ----

async function loadSearches() {
  try {
    drawSearches(await api('GET', '/api/searches'));
  } catch (e) { showError(e); }
}

function drawSearches(list) {
  const notes = [list.fault, list.runElsewhere].filter((n) => n);
  $('searchNote').textContent = notes.join('\n');
  $('searchNote').hidden = notes.length === 0;
  $('searchListEmptyNote').hidden = list.searches.length > 0 || list.readOnly;
  $('addSearchButton').disabled = list.readOnly;
  $('searchList').replaceChildren(...list.searches.map((search, index) => searchItem(search, index, list.readOnly)));
}

function postItem(post) {
  const item = element('li');
  const what = `${post.train} ${post.from}-${post.to} ${post.seat} ${post.tickets ? `${post.tickets}张` : ''} ${post.date}`;
  // Only a web address of the board is a link; it opens apart from this page.
  if (/^https?:\/\//i.test(post.address)) {
    const link = element('a', what);
    link.href = post.address;
    link.target = '_blank';
    link.rel = 'noopener noreferrer';
    item.append(link);
  } else {
    item.append(element('span', what));
  }
  item.append(element('span', `${post.board}　${post.age}`, 'postFacts'));
  return item;
}

function searchItem(search, index, readOnly) {
  const item = element('li');
  item.id = `search-${index}`;
  item.dataset.name = search.name;
  const head = element('div', undefined, 'watchHead');
  const route = search.from || search.to ? `${search.from}→${search.to}` : '';
  head.append(element('span', `${search.name}　${[route, search.train].filter((t) => t).join(' ')}`, 'watchName'));
  const state = element('span', search.state.text, `watchState ${search.state.word}`);
  state.id = `searchState-${index}`;
  head.append(state);
  const facts = element('div', undefined, 'watchFacts');
  for (const fact of [`日期：${search.date || '不限'}`, `席别：${search.seat}`,
    `转让信息：${search.postCount === null ? '—' : `${search.postCount} 条`}`]) {
    facts.append(element('span', fact));
  }
  const posts = element('ul', undefined, 'searchPosts');
  posts.id = `searchPosts-${index}`;
  posts.append(...search.posts.map(postItem));
  const buttons = element('div', undefined, 'watchButtons');
  const change = changeOf(search.name, loadSearches);
  const pause = button(search.paused ? '继续' : '暂停', `pauseSearch-${index}`,
    change(search.paused ? '/api/searches/resume' : '/api/searches/pause'));
  const remove = button('删除', `removeSearch-${index}`, async () => {
    if (!window.confirm(`删除已保存的搜索“${search.name}”吗？`)) return;
    await change('/api/searches/remove')();
  });
  for (const b of [pause, remove]) b.disabled = readOnly;
  buttons.append(pause, remove);
  item.append(head, facts, posts, buttons);
  return item;
}

for (const seat of kSearchSeats) {
  const option = element('option', seat);
  option.value = seat;
  $('searchSeat').append(option);
}

const kSearchFields = ['Name', 'From', 'To', 'Train', 'Date'];

$('addSearchButton').addEventListener('click', () => {
  for (const field of kSearchFields) $(`search${field}`).value = '';
  $('searchSeat').value = kSearchSeats[0];
  $('searchFormError').textContent = '';
  $('searchForm').hidden = false;
  $('searchFrom').focus();
});
$('cancelSearchButton').addEventListener('click', () => { $('searchForm').hidden = true; });

$('searchForm').addEventListener('submit', async (event) => {
  event.preventDefault();
  const form = { seat: $('searchSeat').value };
  for (const field of kSearchFields) form[field.toLowerCase()] = $(`search${field}`).value.trim();
  try {
    await api('POST', '/api/searches', form);
    $('searchForm').hidden = true;
    loadSearches();
  } catch (e) {
    $('searchFormError').textContent = e.message;
    const box = e.field && $(`search${e.field.charAt(0).toUpperCase()}${e.field.slice(1)}`);
    if (box) box.focus();
  }
});
attachSuggestions($('searchFrom'), $('searchFromSuggestions'));
attachSuggestions($('searchTo'), $('searchToSuggestions'));

// ---- the chart ----

let chartDays = [];

async function openChart(watch) {
  $('chartTitle').textContent = `余票走势：${watch.name}`;
  $('chartSection').hidden = false;
  try {
    const data = await api('GET', `/api/chart?name=${encodeURIComponent(watch.name)}`);
    chartDays = [];
    for (const day of data.days) for (const train of day.trains) chartDays.push({ date: day.date, ...train });
    $('chartChoice').replaceChildren(...chartDays.map((c, i) => {
      const option = element('option', `${c.date.slice(5)} ${c.train}`);
      option.value = String(i);
      return option;
    }));
    $('chartEmptyNote').hidden = chartDays.length > 0;
    drawChart(chartDays[0]);
  } catch (e) { showError(e); }
  $('chartSection').scrollIntoView();
}

function drawChart(choice) {
  if (chart) chart.destroy();
  chart = null;
  if (!choice || typeof Chart === 'undefined') return;
  const colors = ['#1f5fa8', '#d9480f', '#2b8a3e', '#862e9c', '#e67700'];
  const datasets = choice.chart.lines.map((line, i) => {
    const points = [];
    line.runs.forEach((run, r) => {
      if (r > 0) points.push({ x: run[0].t, y: null });  // a gap between runs
      for (const p of run) points.push({ x: p.t, y: p.v, text: p.text, hit: p.hit });
    });
    return {
      label: line.seatClass, data: points, borderColor: colors[i % colors.length],
      backgroundColor: colors[i % colors.length], spanGaps: false, stepped: true,
      pointRadius: points.map((p) => (p.hit ? 5 : 2)),
    };
  });
  const plenty = choice.chart.plentyLevel;
  chart = new Chart($('seatChart'), {
    type: 'line',
    data: { datasets },
    options: {
      animation: false, maintainAspectRatio: false, parsing: false, normalized: true,
      scales: {
        x: { type: 'linear', ticks: { callback: (v) => clockOf(v), maxTicksLimit: 6 } },
        y: { min: 0, suggestedMax: choice.chart.top, ticks: { callback: (v) => (v === plenty ? '有' : v === 0 ? '无' : v) } },
      },
      plugins: {
        tooltip: { callbacks: { title: (items) => clockOf(items[0].parsed.x), label: (item) => `${item.dataset.label}：${item.raw.text}` } },
      },
    },
  });
}

// "08:30" in railway time for milliseconds since 1970.
function clockOf(ms) {
  const d = new Date(ms + 8 * 3600 * 1000);
  return `${String(d.getUTCMonth() + 1).padStart(2, '0')}-${String(d.getUTCDate()).padStart(2, '0')} `
    + `${String(d.getUTCHours()).padStart(2, '0')}:${String(d.getUTCMinutes()).padStart(2, '0')}`;
}

$('chartChoice').addEventListener('change', () => drawChart(chartDays[Number($('chartChoice').value)]));
$('closeChartButton').addEventListener('click', () => {
  $('chartSection').hidden = true;
  if (chart) chart.destroy();
  chart = null;
});

// ---- recent hits, alerts and channels ----

function hitItem(hit) {
  return element('li', `${timeText(hit.time)}　${hit.watch}　${hit.line}`);
}

async function loadRecent() {
  try {
    const recent = await api('GET', '/api/recent');
    $('recentHits').replaceChildren(...recent.hits.map(hitItem));
    $('recentAlerts').replaceChildren(...recent.alerts.map((a) => element('li',
      `${timeText(a.time)}　${a.kind === 'watch' ? '有票' : a.kind === 'resale' ? '转让' : a.kind}　${a.target}　${a.result === 'ok' ? '已送达' : a.result}`)));
  } catch (e) { showError(e); }
}

async function loadChannels() {
  try {
    const list = await api('GET', '/api/channels');
    $('channelEmptyNote').hidden = list.channels.length > 0;
    $('channelList').replaceChildren(...list.channels.map((channel, i) => {
      const item = element('li');
      item.id = `channel-${i}`;
      const text = element('span', `${channel.name}（${channel.type}${channel.enabled ? '' : '，已停用'}）${channel.last ? `：${channel.last.text}` : ''}`);
      const test = button('测试', `testChannel-${i}`, async () => {
        test.disabled = true;
        try { await api('POST', '/api/channels/test', { name: channel.name }); } catch (e) { showError(e); }
        test.disabled = false;
      });
      item.append(text, test);
      return item;
    }));
  } catch (e) { showError(e); }
}

// ---- what happens, as it happens ----

let reloadSoon = null;
function loadWatchesSoon() {
  if (reloadSoon) return;
  reloadSoon = setTimeout(() => { reloadSoon = null; loadWatches(); }, 300);
}

let searchesSoon = null;
function loadSearchesSoon() {
  if (searchesSoon) return;
  searchesSoon = setTimeout(() => { searchesSoon = null; loadSearches(); }, 300);
}

function listenToEvents() {
  if (events) events.close();
  events = new EventSource('/api/events');
  events.addEventListener('hit', (e) => {
    const item = hitItem(JSON.parse(e.data));
    item.className = 'fresh';
    $('recentHits').prepend(item);
    loadWatchesSoon();
  });
  events.addEventListener('pass', loadWatchesSoon);
  events.addEventListener('watches', loadWatchesSoon);
  events.addEventListener('channel', () => { loadChannels(); loadRecent(); loadWatchesSoon(); });
  events.addEventListener('posts', loadRecent);
  events.addEventListener('searchPosts', loadSearchesSoon);
  events.addEventListener('searches', loadSearchesSoon);
  events.addEventListener('error', () => {
    // The stream ends with the session: the page asks whether it still has one.
    api('GET', '/api/session').catch(() => {});
  });
}

start();
