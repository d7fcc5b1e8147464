// The heavy headers nearly every test includes, compiled once.
#include <QtCore>
#include <QtGui>
#include <QtNetwork>
#include <QtTest>
#include <QtWidgets>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>
