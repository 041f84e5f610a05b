'use strict';

// require('registry-addon/promises'): every function of the package, returning a Promise.
module.exports = require('./lib/promises');
