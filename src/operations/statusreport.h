#pragma once

#include <QByteArray>
#include <QString>

namespace balvora {

struct StationStatus;

// The renderings of a StationStatus: a page for a person at a terminal (Portuguese, as the rest
// of balvora-admin), one JSON document for a script or a Zabbix agent's item, and the Prometheus
// text exposition format for node_exporter's textfile collector.
namespace statusreport {

QString text(const StationStatus &status);
// A duration as the page gives it: "90 s", "45 min", "3 h 05 min", "4 dias e 2 h".
QString ageText(qint64 seconds);
QByteArray json(const StationStatus &status);
QByteArray metrics(const StationStatus &status);

} // namespace statusreport

} // namespace balvora
