#pragma once

#include "TestHooks.h"

class FeatureSet;

// The kill -9 test's commands, which halyn-crashtest adds to its test hooks (halyn has none):
//   stores         the stores of the crash-safety test             → their names, space-separated
//   file <store>   the file that store owns                        → its path | "no store"
//   step <store>   the change its loaded state holds               → a number | "torn" | "no store"
//   burst <store> <from> <to>   makes that store's changes from..to, one per event-loop turn,
//                  starting after the answer                       → "ok" | "no store"
// The stores are those of crashSafetyStores(), made on the first command. A burst's timer is a
// child of `context`.
TestHooks::Commands crashSafetyCommands(const FeatureSet &features, QObject *context);
