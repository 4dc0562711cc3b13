#include "CodeHostMonitor.h"

CodeHostMonitor::CodeHostMonitor(QObject *parent) : QObject(parent) {}

CodeHostMonitor::~CodeHostMonitor() = default;
