/*
 * Runs a simulated quote market on the loopback interface: it reads the options, loads the market
 * of one folder, opens its listeners and hands over to Qt's event loop. The quote server and the
 * research service start on each run, the rating and account services only when their ports are
 * given. Everything is set up before the loop starts, and the objects live in main's own scope, so
 * they last until the loop ends. An unusable command line ends the program with 2 where main
 * checks it; an empty market or a port that cannot be opened ends it with 1.
 */
#include "platform/paths.h"
#include "tools/market/sample_writer.h"
#include "tools/quotesim/account_service.h"
#include "tools/quotesim/answers.h"
#include "tools/quotesim/quote_server.h"
#include "tools/quotesim/rating_service.h"
#include "tools/quotesim/research_service.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

int main(int argc, char** argv)
{
    // The order must match the Fault enumeration, because the position of the chosen word is cast
    // to it below: "stale" stands at 5, as Fault::Stale does. The first word is also the default.
    const QStringList faults{"none",  "drop",    "silent", "truncate", "overcount",
                             "stale", "garbage", "refuse", "zero-bid", "silent-fields"};
    const QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Serves the market of a folder that kav-sample wrote, on loopback.");
    parser.addHelpOption();
    // Options with a default are read straight through value(). Those without one are tested with
    // isSet(), so that leaving them out differs from giving 0.
    parser.addOptions(
        {{"home", "The folder with the market.", "DIR"},
         {"port", "The port; 0 takes any free one.", "P", QString::number(kav::kSamplePort)},
         {"rate",
          "Quotes pushed a second, over all stocks (0: the market stands still). Each stock trades at "
          "the pace of its stored day, about three trades a market minute; the quotes of new trades go "
          "first, those that a client shows before the others, and the rest of the rate repeats quotes "
          "as they stand, of stocks picked at random, so that a larger rate spreads over more stocks. "
          "Picks that fall on one stock within a twentieth of a second make one quote.",
          "N", "40"},
         {"fault",
          "Misbehave: " + faults.join(", ") +
              ". zero-bid pushes every other quote of a forex pair with a bid of 0; silent-fields leaves the "
              "requests for fields of many stocks (0x0202) unanswered.",
          "KIND", faults.front()},
         {"hk-delay",
          "Announce Hong Kong quotes as N minutes late (rounded up to tens; 0: live). A terminal then "
          "leaves its Hong Kong queue panel empty.",
          "N", "0"},
         {"download-rate",
          "Send each client at most N answers of its downloads a second, as over a slow line (0: as fast as the "
          "client takes them).",
          "N", "0"},
         {"next-day-after",
          "Move each market on to its next weekday N seconds after it has closed, or after the start when its "
          "day is over already. Every logged-in client is then pushed the market's code table with the new date, "
          "and the new day opens near the last close and trades at the pace of the day before, which answers "
          "count among the past days from then on. Without it a closed market stays closed.",
          "N"},
         {"change",
          "At S seconds of the market's clock (three to a second) after the start, the stock trades P per cent from "
          "its previous close (within the day's "
          "limits), as CODE:P:S with CODE as the market type in hex and the code, such as 1101600000:6:5. May be "
          "given more than once.",
          "CHANGE"},
         {"account-port",
          "Also serve the account service of the login library on this port of the loopback interface (0: any free "
          "one). It logs in every user but \"refused\", and offers one information item and the analysts' news.",
          "P"},
         {"account-elsewhere-after",
          "Answer the heartbeats of the account service from S seconds after the start on as those of an account "
          "that has logged in elsewhere.",
          "S"},
         {"info-prompt-every", "Push every logged-in client an information prompt (\"信息速递\") every S seconds.",
          "S"},
         {"commentary-every", "Push every logged-in client an item of real-time commentary every S seconds.", "S"},
         {"rating-port",
          "Also serve the institution-rating web service on this port of the loopback interface (0: any free one).",
          "P"},
         {"research-port",
          "The port of the loopback interface on which the research-report web service runs (by default any free "
          "one): the list of reports on stocks and the report files, a missing one, a cut one and a moved one among "
          "them; and the pages of the information service's columns, to which the entries of the information tree "
          "link.",
          "P", "0"}});
    // Handles --help and unknown options by itself and ends the program there.
    parser.process(application);
    // --home has no default and is required. The check of the fault also keeps indexOf() below
    // from returning -1. showHelp() does not return.
    if (!parser.isSet("home") || !faults.contains(parser.value("fault")))
        parser.showHelp(2);

    // The market is constructed without a path, so the folder has to be set first.
    kav::SetProgramFolder(parser.value("home"));
    kav::LiveMarket market;
    if (market.IsEmpty()) {
        QTextStream(stderr) << "There is no market in " << kav::ProgramFolder() << '\n';
        return 1;
    }
    // For 1101600000:6:5 the first four characters are read as the hexadecimal type 0x1101, the
    // rest of that part is the code 600000, and the change is 6 per cent at second 5. The number
    // of parts is tested before parts[1] and parts[2] are touched, and one refused change stops
    // the start.
    for (const QString& change : parser.values("change")) {
        const QStringList parts = change.split(':');
        bool typeOk = false;
        const kav::MarketType type = parts.value(0).left(4).toUShort(&typeOk, 16);
        if (parts.size() != 3 || !typeOk ||
            !market.ScheduleChange(kav::StockCode(type, parts[0].mid(4)), parts[1].toDouble(), parts[2].toInt())) {
            QTextStream(stderr) << "Not a stock change of this market: " << change << '\n';
            return 2;
        }
    }
    // The server keeps a reference to the market, which therefore has to be declared before it and
    // destroyed after it.
    kav::QuoteServer server(market, parser.value("rate").toInt(), kav::Fault(faults.indexOf(parser.value("fault"))));
    // This and the delay below are read when a connection is accepted, so they must be set before
    // clients are served. Negative numbers count as 0, which means no limit.
    server.SetDownloadRate(std::max(parser.value("download-rate").toInt(), 0));
    // Rounds up to whole tens of minutes: 15 gives (15 + 9) / 10 = 2, announced as 20 minutes,
    // while 0 stays 0 and 30 gives 3.
    server.SetHongKongDelay((std::max(parser.value("hk-delay").toInt(), 0) + 9) / 10);
    // Here 0 is a real choice, to move on as soon as a market has closed; without the call the
    // server keeps -1 and never moves on.
    if (parser.isSet("next-day-after"))
        server.SetNextDayAfter(std::max(parser.value("next-day-after").toInt(), 0));
    // An interval of 0 or less pushes nothing, since the setter stops its timer and returns.
    if (parser.isSet("info-prompt-every"))
        server.SetInfoPromptEvery(std::chrono::seconds(parser.value("info-prompt-every").toInt()));
    if (parser.isSet("commentary-every"))
        server.SetCommentaryEvery(std::chrono::seconds(parser.value("commentary-every").toInt()));
    if (!server.Listen(parser.value("port").toUShort())) {
        QTextStream(stderr) << "Cannot listen on port " << parser.value("port") << '\n';
        return 1;
    }
    // Prints the port really bound, which the option does not tell when it is 0.
    QTextStream(stdout) << "Listening on port " << server.Port() << Qt::endl;
    // Declared outside the condition so that it outlives it and still serves while the event loop
    // runs.
    kav::RatingService ratings;
    if (parser.isSet("rating-port")) {
        if (!ratings.Listen(parser.value("rating-port").toUShort())) {
            QTextStream(stderr) << "Cannot listen on port " << parser.value("rating-port") << '\n';
            return 1;
        }
        QTextStream(stdout) << "Ratings on port " << ratings.Port() << Qt::endl;
    }
    // The columns of the information tree link to its pages, so it always runs: on any free port unless one is given.
    kav::ResearchService research;
    if (!research.Listen(parser.value("research-port").toUShort())) {
        QTextStream(stderr) << "Cannot listen on port " << parser.value("research-port") << '\n';
        return 1;
    }
    // The port is known only after Listen(), and the site must be set before the event loop lets
    // sessions answer.
    kav::SetInfoColumnSite(QString("http://127.0.0.1:%1").arg(research.Port()));
    QTextStream(stdout) << "Research on port " << research.Port() << Qt::endl;
    kav::AccountService accounts;
    if (parser.isSet("account-port")) {
        if (!accounts.Listen(parser.value("account-port").toUShort())) {
            QTextStream(stderr) << "Cannot listen on port " << parser.value("account-port") << '\n';
            return 1;
        }
        accounts.AddInformation(1, "欢迎使用Kavlo", "", "行情、资讯和分析，尽在Kavlo。");
        accounts.SetAnalystsNews({"【分析师观点】大盘维持震荡格局，关注成交量的变化。"});
        // Counts from this point of the start and has an effect only together with --account-port.
        if (parser.isSet("account-elsewhere-after"))
            QTimer::singleShot(std::chrono::seconds(parser.value("account-elsewhere-after").toInt()), &accounts,
                               [&accounts] { accounts.SetLoggedInElsewhere(true); });
        QTextStream(stdout) << "Accounts on port " << accounts.Port() << Qt::endl;
    }
    // On return the locals go in reverse order, so the quote server is destroyed before the market
    // it refers to.
    return QCoreApplication::exec();
}
