#pragma once

#include "SampledColor.h"

#include <QByteArray>
#include <QList>
#include <optional>

// The colour history's file: one compact JSON array, newest first, of objects with the number
// members "r", "g" and "b" (others ignored). One bad element makes the whole file unreadable.
namespace ColorHistoryCoding {
QByteArray encode(const QList<SampledColor> &history);
std::optional<QList<SampledColor>> decode(const QByteArray &bytes);
}
