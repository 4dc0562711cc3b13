#pragma once

class QTemporaryDir;

// What every test main does around its application object, whichever kind it creates.
namespace TestEnvironment {
// Points HOME and the XDG folders (runtime one created, 0700) into home and picks the
// offscreen platform unless the caller chose one. Call before the application exists.
void isolate(const QTemporaryDir &home);
// From now on a Qt warning (or worse) fails the running test.
void failOnQtWarnings();
}
