/*
 * Drop-down menus and a small form checker for the help pages.
 * Works with the old document object model: no modules, no arrow functions.
 */

var menuTimer = null;
var MENU_DELAY = 400;   // ms before an open menu closes
var openMenu = null;

// Shows the menu under the given heading and hides any other.
function showMenu(id) {
    if (menuTimer != null) {
        clearTimeout(menuTimer);
        menuTimer = null;
    }
    if (openMenu && openMenu.id != id) {
        openMenu.style.visibility = 'hidden';
    }
    var m = document.getElementById(id);
    if (!m) return false;
    m.style.visibility = "visible";
    openMenu = m;
    return true;
}

function hideMenuSoon() {
    menuTimer = setTimeout("hideMenu()", MENU_DELAY);
}

function hideMenu() {
    if (openMenu) openMenu.style.visibility = 'hidden';
    openMenu = null;
}

/* Form checks ------------------------------------------------------------ */

function isBlank(s) {
    for (var i = 0; i < s.length; i++) {
        var c = s.charAt(i);
        if (c != ' ' && c != '\t' && c != '\n') return false;
    }
    return true;
}

function checkForm(form) {
    var errors = "";
    if (isBlank(form.name.value)) errors += "Please enter your name.\n";
    var age = parseInt(form.age.value, 10);
    if (isNaN(age) || age < 0 || age > 150) errors += "Age must be a number from 0 to 150.\n";
    var mail = form.email.value;
    if (mail.indexOf("@") < 1 || mail.lastIndexOf(".") <= mail.indexOf("@") + 1) {
        errors += 'The e-mail address looks wrong.\n';
    }
    if (errors.length > 0) {
        alert("Some fields need attention:\n\n" + errors);
        return false;
    }
    return confirm('Send the form now?');
}

// Rounds to two decimals: 3.14159 -> 3.14, 2.5e-3 -> 0.
function round2(x) {
    return Math.round(x * 100) / 100;
}

function daysUntil(year, month, day) {
    var now = new Date();
    var then = new Date(year, month - 1, day);
    var ms = then.getTime() - now.getTime();
    return Math.floor(ms / (24 * 60 * 60 * 1000));
}

function cookieValue(name) {
    var all = document.cookie.split(';');
    for (var i = 0; i < all.length; ++i) {
        var pair = all[i].split('=');
        while (pair[0].charAt(0) == ' ') pair[0] = pair[0].substring(1);
        if (pair[0] == name) return unescape(pair[1]);
    }
    return null;
}

function setCookie(name, value, days) {
    var expires = "";
    if (days) {
        var d = new Date();
        d.setTime(d.getTime() + days * 86400000);
        expires = "; expires=" + d.toGMTString();
    }
    document.cookie = name + "=" + escape(value) + expires + "; path=/";
}

window.onload = function () {
    var links = document.links;
    for (var i = 0; i < links.length; i++) {
        if (links[i].hostname != location.hostname) links[i].target = "_blank";
    }
    if (navigator.userAgent.indexOf("MSIE") >= 0 && typeof document.all != 'undefined') {
        document.body.className += ' old-ie';
    }
    var visits = parseInt(cookieValue("visits") || "0", 10) + 1;
    setCookie("visits", visits, 365);
    status = "Welcome back (visit #" + visits + ")";
};
