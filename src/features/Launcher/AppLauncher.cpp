#include "AppLauncher.h"

AppLauncher::AppLauncher(QObject *parent) : QObject(parent) {}

AppLauncher::~AppLauncher() = default;
