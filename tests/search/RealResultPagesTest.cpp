/*
 * Reads saved result pages from the fixture folder and checks, for each page and each rule set,
 * the page kind that ResultPageRules::Walk returns and the ordered entries it reports. Each
 * Expected names a file, a rule set, the kind and the rows. describe() turns the found rows and
 * the expected rows into text, so a mismatch prints every row. The whole test is skipped when the
 * folder is absent, and it fails at the first file that cannot be opened.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/browser/HtmlDocument.h"
#include "search/ResultPageRules.h"

// Result pages the engine served between 2015 and 2026, saved by others, read by both
// rule sets. The expected entries were written down by reading the pages: titles as
// the links show them (blanks kept, "..." and a trailing host after "-" removed), the
// real addresses, types from the addresses; unknown types are kept, as these searches
// asked for no file type.
namespace {

using ResultMarkup::RuleSet;
using Kind = ResultPageRules::PageKind;

// One entry as compared: the title, the resolved address and the type. The type stays empty unless
// the address ends in a known extension, as the single "pdf" row of kCivilCode shows.
struct Row {
    QString title;
    QString link;
    QString type;
};

// A file name paired with the rule set to apply, the kind Walk must return and the rows it must
// report, in page order.
struct Expected {
    QString page;
    RuleSet rules;
    Kind kind;
    QList<Row> rows;
};

// Both rule sets read these rows alike; no row has a type, since none of the addresses ends in a
// known extension.
const QList<Row> kTransTexas = {
    {"Trans-Texas Corridor - Wikipedia", "https://en.wikipedia.org/wiki/Trans-Texas_Corridor", ""},
    {"Trans Texas Corridor (TTC) - TURF",
     "https://www.texasturf.org/resources/glossary/62-trans-texas-corridor-ttc", ""},
    {"Trans-Texas Corridor — Wikipedia Republished // WIKI 2",
     "https://wiki2.org/en/Trans-Texas_Corridor", ""},
    {"Trans Texas Corridor - Texas County Progress",
     "https://countyprogress.com/trans-texas-corridor/", ""},
    {"Trans Texas Corridor Map | secretmuseum",
     "https://www.secretmuseum.net/trans-texas-corridor-map/", ""},
    {"The Trans-Texas Corridor - YouTube", "https://www.youtube.com/watch?v=btewqYiom_o", ""},
    {"CorridorWatch.org - Challenging the Wisdom of the Trans-Texas", "http://stall.net/ttc/", ""},
    {"Trans-Texas Corridor", "https://freerepublic.com/focus/f-news/2008559/posts", ""},
    {"Trans Texas Corridor", "https://transtexascorridor.blogspot.com/", ""},
    {"Trans-Texas corridor Articles – Texas Monthly",
     "https://www.texasmonthly.com/tag/trans-texas-corridor/", ""},
};

// One result of this page links straight to its site: the classic rules refuse it.
const Row kDiverDirect = {
    "aiuto!risp. x favore!? | Yahoo Answers",
    "https://it.answers.yahoo.com/question/index;_ylt=AwrP4nYutI9gClQAtBEbDQx.;_ylu="
    "Y29sbwNpcjIEcG9zAzgEdnRpZAMEc2VjA3Ny?qid=20071021151833AA4tNsa",
    ""};
// The classic rules' rows; the current rules also give kDiverDirect, as diverWithDirect shows.
const QList<Row> kDiver = {
    {"LG U8180.HASOR Supporto prodotto :Manuali, garanzia e altro LG",
     "https://www.lg.com/it/supporto/prodotto/lg-U8180.HASOR", ""},
    {"LG Software e Firmware | LG Italy", "https://www.lg.com/it/supporto/software-firmware", ""},
    {"Driver LG u8180 Introvabili - Hardware Upgrade Forum",
     "https://www.hwupgrade.it/forum/showthread.php?t=1314785", ""},
    {"LG Mobile Drivers and Software | LG USA Support",
     "https://www.lg.com/us/support/help-library/"
     "lg-mobile-drivers-and-software-CT10000025-20150179827560",
     ""},
    {"SCARICARE DRIVER LG U8180 WINDOWS 7", "https://sposi.mobi/driver-lg-u8180-windows-7-14/", ""},
    {"LG U8330.AHITDW Supporto prodotto :Manuali, garanzia e altro LG",
     "https://www.lg.com/it/supporto/prodotto/lg-U8330.AHITDW", ""},
    {"DRIVER LG U8180 WINDOWS 7 SCARICARE",
     "https://nwoverland.org/film/driver-lg-u8180-windows-7-scaricare-9424.php", ""},
    {"driver cellulare lg u8180",
     "https://digilander.libero.it/CellularieTelefoni/driver_cellulare_lg_u8180.html", ""},
    {"DRIVER CELLULARE LG U8180",
     "https://digilander.libero.it/sport2006d/driver_cellulare_lg_u8180.html", ""},
};

// Inserting at index 7 makes the direct result the eighth row, before the last two classic rows,
// which is the order in which the current rules report it.
QList<Row> diverWithDirect() {
    QList<Row> rows = kDiver;
    rows.insert(7, kDiverDirect);
    return rows;
}

// Only the current rules read this page; the classic rules report it as unrecognised.
const QList<Row> kCivilCode = {
    {"Civil code - Wikipedia", "https://en.wikipedia.org/wiki/Civil_code", ""},
    {"California Code, Civil Code - CIV | FindLaw", "https://codes.findlaw.com/ca/civil-code/", ""},
    {"State Civil Codes | US Law | LII / Legal Information Institute",
     "https://www.law.cornell.edu/wex/table_civil_code", ""},
    {"California Legislative Information",
     "https://leginfo.legislature.ca.gov/faces/"
     "codesTOCSelected.xhtml?tocCode=CIV&tocTitle=+Civil+Code+-+CIV",
     ""},
    {"Civil Code of the People’s Republic of China",
     "https://www.npc.gov.cn/englishnpc/c23934/202012/f627aa3a4651475db936899d69419d1e/files/"
     "47c16489e186437eab3244495cb47d66.pdf",
     "pdf"},
    {"ccq-1991 - Civil Code of Québec - Légis Québec",
     "https://www.legisquebec.gouv.qc.ca/en/tdm/cs/CCQ-1991", ""},
};

// Titles that end in "..." keep the blank before it: the title is trimmed first.
const QList<Row> kTelekwiaciarnia = {
    {"Florystyczna poczta, Kwiatowa dostawa ", "http://www.telekwiaciarnia.pl/", ""},
    {"Florystyczna poczta, kwiatowa dostawa Szczecin ", "http://www.szczecin.telekwiaciarnia.pl/",
     ""},
    {"Telekwiaciarnia.pl - Gdańsk - Professional", "https://www.facebook.com/telekwiaciarnia", ""},
    {"Florystyczna poczta, kwiatowa dostawa Łódź ", "http://www.lodz.telekwiaciarnia.pl/", ""},
    {"Florystyczna poczta, kwiatowa dostawa Lublin ", "http://www.lublin.telekwiaciarnia.pl/", ""},
    {"Poczta i Kwiatowa dostawa Telekwiaciarnia Gdańsk", "http://www.gdansk.telekwiaciarnia.pl/",
     ""},
    {"Florystyczna poczta, kwiatowa dostawa Kraków ", "http://www.krakow.telekwiaciarnia.pl/", ""},
    {"Florystyczna poczta, kwiatowa dostawa Białystok ", "http://www.bialystok.telekwiaciarnia.pl/",
     ""},
    {"Opinie o Telekwiaciarnia.pl", "http://www.telekwiaciarnia.pl/opinions-photos.php", ""},
    {"Telekwiaciarnia.pl - YouTube", "http://www.youtube.com/channel/UCq4Q9J80MwWh3ntvxotJTtA", ""},
};

// Both rule sets give these same nine rows.
const QList<Row> kHello = {
    {"Hello | Definition of Hello by Merriam-Webster",
     "https://www.merriam-webster.com/dictionary/hello", ""},
    {"HELLO! - Daily royal, celebrity, fashion, beauty & lifestyle news",
     "https://www.hellomagazine.com/", ""},
    {"Adele - Hello - YouTube", "https://www.youtube.com/watch?v=YQHsXMglC9A", ""},
    {"hello network", "http://www.hello.com/en/index.html", ""},
    {"Hello | Definition of Hello at Dictionary.com", "https://www.dictionary.com/browse/hello",
     ""},
    {"HELLO | meaning in the Cambridge English Dictionary",
     "https://dictionary.cambridge.org/dictionary/english/hello", ""},
    {"Hello - Wikipedia", "https://en.wikipedia.org/wiki/Hello", ""},
    {"HELLO! US Edition - Latest news and Photos", "https://us.hellomagazine.com/", ""},
    {"Hello! | Super Simple Songs - YouTube", "https://www.youtube.com/watch?v=tVlcKp3bWH8", ""},
};

// Only the current rules read these rows.
const QList<Row> kJavaScript = {
    {"JavaScript Tutorial - W3Schools", "https://www.w3schools.com/Js/", ""},
    {"JavaScript Tutorial", "https://www.javascripttutorial.net/", ""},
    {"JavaScript Tutorial - GeeksforGeeks",
     "https://www.geeksforgeeks.org/javascript/javascript-tutorial/", ""},
    {"JavaScript Tutorial - Online Tutorials Library",
     "https://www.tutorialspoint.com/javascript/index.htm", ""},
    {"The Modern JavaScript Tutorial", "https://javascript.info/", ""},
    {"JavaScript - MDN Web Docs", "https://developer.mozilla.org/en-US/docs/Web/JavaScript", ""},
    {"Learn JavaScript - Codecademy", "https://www.codecademy.com/learn/introduction-to-javascript",
     ""},
};

// The classic rules take the whole link text, the address line laid over the title
// included; the current ones take the title heading alone.
const QList<Row> kRustLinkTexts = {
    {"Rusthttps://rust.facepunch.comRust — Explore, Build and Survive",
     "https://rust.facepunch.com/", ""},
    {"Rust Programming Languagehttps://rust-lang.org › tools › installInstall Rust - Rust "
     "Programming Language",
     "https://rust-lang.org/tools/install/", ""},
    {"Steamhttps://store.steampowered.com › app › 252490Save 50% on Rust on Steam",
     "https://store.steampowered.com/app/252490/Rust/", ""},
};
// These rows have the same links as kRustLinkTexts, so on this page only the titles tell the two
// rule sets apart.
const QList<Row> kRustTitles = {
    {"Rust — Explore, Build and Survive", "https://rust.facepunch.com/", ""},
    {"Install Rust - Rust Programming Language", "https://rust-lang.org/tools/install/", ""},
    {"Save 50% on Rust on Steam", "https://store.steampowered.com/app/252490/Rust/", ""},
};

// File names within the serp subfolder; each page is checked once per rule set.
const QString kTransTexasPage =
    QStringLiteral("webis-de__archive-query-log__yahoo-trans-texas-corridor-1613259804.html");
const QString kDiverPage =
    QStringLiteral("webis-de__archive-query-log__yahoo-diver-lg-u8180-1620023310.html");
const QString kCivilCodePage =
    QStringLiteral("webis-de__archive-query-log__yahoo-civil-code-1658358754.html");
const QString kTelekwiaciarniaPage =
    QStringLiteral("webis-de__archive-query-log__yahoo-telekwiaciarnia-pl-1436841282.html");
const QString kHelloPage =
    QStringLiteral("bisohns__search-engine-parser__yahoo-Hello-synopsis.html");
const QString kJavaScriptPage = QStringLiteral("sanguinary-bus__web-search-mcp__yahoo.html");
const QString kRustPage = QStringLiteral("Tydwdh__tpi__yahoo_results.html");
const QString kOldLayoutPage = QStringLiteral("NikolaiT__GoogleScraper__snow_yahoo_de_ip.html");

// Pages that the classic rules report as unrecognised expect no rows. The order of rows matters,
// because describe joins them in sequence.
const QList<Expected> kExpected = {
    {kTransTexasPage, RuleSet::Classic, Kind::Results, kTransTexas},
    {kTransTexasPage, RuleSet::Current, Kind::Results, kTransTexas},
    {kDiverPage, RuleSet::Classic, Kind::Results, kDiver},
    {kDiverPage, RuleSet::Current, Kind::Results, diverWithDirect()},
    {kCivilCodePage, RuleSet::Classic, Kind::Unrecognised, {}},
    {kCivilCodePage, RuleSet::Current, Kind::Results, kCivilCode},
    {kTelekwiaciarniaPage, RuleSet::Classic, Kind::Unrecognised, {}},
    {kTelekwiaciarniaPage, RuleSet::Current, Kind::Results, kTelekwiaciarnia},
    {kHelloPage, RuleSet::Classic, Kind::Results, kHello},
    {kHelloPage, RuleSet::Current, Kind::Results, kHello},
    {kJavaScriptPage, RuleSet::Classic, Kind::Unrecognised, {}},
    {kJavaScriptPage, RuleSet::Current, Kind::Results, kJavaScript},
    {kRustPage, RuleSet::Classic, Kind::Results, kRustLinkTexts},
    {kRustPage, RuleSet::Current, Kind::Results, kRustTitles},
    // An older layout without such blocks: nothing, and nothing that looks unrecognised.
    {kOldLayoutPage, RuleSet::Classic, Kind::Results, {}},
    {kOldLayoutPage, RuleSet::Current, Kind::Results, {}},
};

// Row defines no equality, so rows are compared as text: one line per row with the fields joined
// by " | ". For example, a typed row reads "title | link | pdf".
std::string describe(const QList<Row>& rows) {
    QString text;
    for (const Row& row : rows) {
        text += QStringList{row.title, row.link, row.type}.join(QStringLiteral(" | ")) + u'\n';
    }
    return text.toStdString();
}

TEST(RealResultPages, EachRuleSetFindsWhatThePageShows) {
    // The pages sit in serp under the folder that the environment variable names; an unset
    // variable gives an empty string, and so the path "/serp".
    const QDir folder(qEnvironmentVariable("ORVELLIN_FIXTURES") + QStringLiteral("/serp"));
    if (!folder.exists()) {
        // The test is skipped, not failed, where the saved pages are absent.
        GTEST_SKIP() << "no saved result pages in " << folder.path().toStdString();
    }
    for (const Expected& expected : kExpected) {
        // Each failure is labelled with the file and the rule set, because every page appears
        // twice.
        const QString where = expected.page + (expected.rules == RuleSet::Classic
                                                   ? QStringLiteral(" (classic rules)")
                                                   : QStringLiteral(" (current rules)"));
        QFile file(folder.filePath(expected.page));
        // ASSERT ends the whole test at the first missing file, and later pages are left
        // unchecked.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << where.toStdString();
        // Every page is parsed against the same search address, whatever address it was saved
        // from.
        const auto document =
            HtmlDocument::parse(file.readAll(), QStringLiteral("https://search.yahoo.com/search"));
        QList<Row> found;
        // Walk takes the document, the rule set, a callable that supplies the options and a
        // callback for each accepted entry, and returns the page kind.
        const Kind kind = ResultPageRules::Walk(
            document.get(), expected.rules,
            [] {
                // Blanks kept, unknown types kept and the trailing host after "-" removed, which
                // matches how the expected titles were written down.
                return ResultPageRules::Options{false, false, true};
            },
            [&](const ResultPageRules::Entry& entry) {
                // Entries are kept in the order Walk reports them, which the comparison relies on.
                found.append({entry.title, entry.link, entry.type});
            });
        // EXPECT does not stop the loop, so a wrong kind still lets the rows, and the later pages,
        // be checked.
        EXPECT_EQ(kind, expected.kind) << where.toStdString();
        EXPECT_EQ(describe(found), describe(expected.rows)) << where.toStdString();
    }
}

}  // namespace
