#include "platform/files.h"
#include "platform/paths.h"
#include "tools/market/instruments.h"
#include "tools/market/sample_writer.h"

#include <QCommandLineParser>
#include <QTextStream>

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    kav::SampleOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes a program folder with a made-up market.");
    parser.addHelpOption();
    parser.addPositionalArgument("DIR", "The folder to fill.");
    parser.addOptions({{"stocks", "Number of A shares.", "N", QString::number(options.shareCount)},
                       {"days", "Days of history.", "N", QString::number(options.dayCount)},
                       {"seed", "The same seed gives the same market.", "N", QString::number(options.seed)},
                       {"port", "The port of the quote server on loopback.", "P", QString::number(options.port)},
                       {"from", "Take codes, bars and ex-rights from CSV files.", "CSVDIR"},
                       {"closed", "End the last day with its close, so that every market has closed."}});
    parser.process(application);

    options = {parser.value("stocks").toInt(),  parser.value("days").toInt(), parser.value("seed").toULongLong(),
               parser.value("port").toUShort(), parser.value("from"),         parser.isSet("closed")};
    constexpr int kMostShares = kav::kMostSampleShares;
    if (parser.positionalArguments().size() != 1 || options.shareCount < 1 || options.shareCount > kMostShares ||
        options.dayCount < 2 || options.port == 0)
        parser.showHelp(2);

    kav::SetProgramFolder(parser.positionalArguments().front());
    const kav::Status written = kav::WriteSampleMarket(options);
    if (!written)
        QTextStream(stderr) << written.Reason() << '\n';
    return written ? 0 : 1;
}
