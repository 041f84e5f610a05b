'use strict';

// Cross-builds the Windows x64 module with mingw-w64 into prebuilds/win32-x64/.
require('./prebuild').buildTarget('win32-x64');
