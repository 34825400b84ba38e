// SPDX-License-Identifier: MIT
// The physical floor of a command over a configuration: a process that reads the three files token by
// token with QXmlStreamReader and saves two files of the images' sizes atomically and durably, as the
// program saves. Arguments: the configuration folder, the output folder, the two sizes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5)
        return 2;
    const QDir config(args[1]);
    qint64 tokens = 0;
    for (const char* name : {"ParGen.xml", "LoRaWAN_SetAccess.xml", "OPC_UA_Server.xml"}) {
        QFile f(config.filePath(QLatin1String(name)));
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        QXmlStreamReader reader(&f);
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        if (reader.hasError())
            return 1;
    }
    const QDir out(args[2]);
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    int i = 0;
    for (const QString& size : {args[3], args[4]}) {
        QSaveFile f(out.filePath(QStringLiteral("floor%1.bin").arg(++i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(size.toInt(), char(tokens))) != size.toInt() ||
            !f.commit())
            return 1;
    }
    return 0;
}
