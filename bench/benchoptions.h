#pragma once

#include <QStringList>

// The options every table benchmark takes: --rows N (the large table's size) and --repeat K.
struct BenchOptions
{
    qint64 rows;
    int repeat;

    static BenchOptions parse(const QStringList &args, qint64 rows, int repeat)
    {
        BenchOptions o{rows, repeat};
        for (qsizetype i = 1; i + 1 < args.size(); ++i) {
            if (args.at(i) == QLatin1String("--rows"))
                o.rows = args.at(i + 1).toLongLong();
            else if (args.at(i) == QLatin1String("--repeat"))
                o.repeat = args.at(i + 1).toInt();
        }
        return o;
    }
};
