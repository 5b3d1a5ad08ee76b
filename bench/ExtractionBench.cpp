// The whole extraction of a 300 KB result page with 100 results through the headless
// browser (bytes to document, document access, rules, list inserts) against gumbo
// alone parsing the same page. Prints the ratio; the goal is at most 2.
//
// Also the walk of a saved page of today's engine (334 KB) by the rules for today's
// markup against the classic rules on the same parsed page; the goal is at most 1.2.
#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <cstdio>

#include "net/HeadlessBrowser.h"
#include "net/HeadlessBrowserFactory.h"
#include "platform/browser/HtmlDocument.h"
#include "search/ResultPageRules.h"
#include "search/fWebSearch.h"
#include "support/FakeSearchEngine.h"
#include "support/TestApp.h"

namespace {

// The base address used for the generated page's links and for the address the browser shows the
// page under.
const QString kBase = QStringLiteral("http://127.0.0.1:8080");

// The page is built on the first call only (a function-local static). A first render without
// padding measures its size, and the padding is set to 300 KiB minus that size. If the bare page
// is 120,000 bytes, the padding is 307,200 − 120,000 = 187,200.
const QByteArray& resultPage() {
    static const QByteArray page = [] {
        FakeSearchEngine::Page markup;
        markup.results = FakeSearchEngine::generatedResults(QStringLiteral("机器学习"),
                                                            QStringLiteral("pdf"), 100);
        markup.total = 1000;
        markup.perPage = 100;
        markup.nextUrl = kBase + QStringLiteral("/search?p=x&b=101");
        const int bare = int(FakeSearchEngine::resultPageHtml(kBase, markup).size());
        markup.padding = 300 * 1024 - bare;
        return FakeSearchEngine::resultPageHtml(kBase, markup);
    }();
    return page;
}

// Each iteration parses the page and frees the tree, so the timing includes destroying the tree.
// DoNotOptimize keeps the parse from being discarded.
void GumboAloneParses(benchmark::State& state) {
    const QByteArray& page = resultPage();
    for (auto _ : state) {
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, page.constData(), size_t(page.size()));
        benchmark::DoNotOptimize(output);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}
BENCHMARK(GumboAloneParses)->Unit(benchmark::kMillisecond);

// The app, the services and the search window are built once, outside the timed loop. The list is
// cleared with timing paused, so each timed pass measures only loading the bytes and extracting
// into an empty list.
void HeadlessBrowserExtracts(benchmark::State& state) {
    const QByteArray& page = resultPage();
    TestApp app;
    HeadlessBrowserFactory factory(app.runtime, app.requests);
    AppServices services{app.runtime,  app.dialogs,        app.forms,  app.settings, app.config,
                         app.shell,    app.clipboard,      app.screen, app.sound,    factory,
                         app.requests, app.services.paths, kBase,      QString()};
    fWebSearch window(app.forms, services);
    // The cast holds because the services carry a HeadlessBrowserFactory.
    auto* browser = static_cast<HeadlessBrowser*>(window.WebBrowser1);
    const QUrl url(kBase + QStringLiteral("/search?p=x"));
    for (auto _ : state) {
        state.PauseTiming();
        window.ListView1->clear();
        state.ResumeTiming();
        browser->showContent(page, url, QByteArrayLiteral("text/html; charset=utf-8"));
        window.ExtractResultPage(QString());
    }
    // Only the list left by the last pass is checked. Any count other than 50 marks the benchmark
    // with an error.
    if (window.ListView1->count() != 50) {
        state.SkipWithError("the page did not give its 50 entries");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}
BENCHMARK(HeadlessBrowserExtracts)->Unit(benchmark::kMillisecond);

// A page the engine served in 2026, when the fixtures are there.
const std::shared_ptr<HtmlDocument>& todaysPage() {
    // The file is parsed once, outside any timing. When the saved file cannot be opened the result
    // is null, and both rule benchmarks skip.
    static const std::shared_ptr<HtmlDocument> page = []() -> std::shared_ptr<HtmlDocument> {
        QFile file(QStringLiteral(ORVELLIN_FIXTURES_DIR) +
                   QStringLiteral("/serp/sanguinary-bus__web-search-mcp__yahoo.html"));
        if (!file.open(QIODevice::ReadOnly)) {
            return nullptr;
        }
        return HtmlDocument::parse(file.readAll(), QStringLiteral("https://search.yahoo.com/"));
    }();
    return page;
}

// Both rule sets walk the same parsed document, so the two timings differ only in the rules.
// Counting the entries and passing the count to DoNotOptimize keeps the callback's work in place.
void walkTodaysPage(benchmark::State& state, ResultMarkup::RuleSet rules) {
    const auto& page = todaysPage();
    if (!page) {
        state.SkipWithError("the saved result pages are not there");
        return;
    }
    int entries = 0;
    for (auto _ : state) {
        ResultPageRules::Walk(
            page.get(), rules,
            [] {
                return ResultPageRules::Options{true, false, true};
            },
            [&](const ResultPageRules::Entry&) { ++entries; });
    }
    benchmark::DoNotOptimize(entries);
}

void ClassicRulesWalkTodaysPage(benchmark::State& state) {
    walkTodaysPage(state, ResultMarkup::RuleSet::Classic);
}
BENCHMARK(ClassicRulesWalkTodaysPage)->Unit(benchmark::kMicrosecond);

void CurrentRulesWalkTodaysPage(benchmark::State& state) {
    walkTodaysPage(state, ResultMarkup::RuleSet::Current);
}
BENCHMARK(CurrentRulesWalkTodaysPage)->Unit(benchmark::kMicrosecond);

// Keeps the mean time of every run to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Passes the runs on to the console report first, then stores each plain run's mean real time
    // per iteration under its name. Aggregate runs are left out, and a run with no iterations is
    // skipped to avoid dividing by zero.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds[QString::fromStdString(run.benchmark_name())] =
                    run.real_accumulated_time / double(run.iterations);
            }
        }
    }
    QHash<QString, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    // The Qt application object exists before any benchmark builds Qt objects.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Calling resultPage() here builds the page before any benchmark runs.
    std::printf("result page: %lld bytes\n", static_cast<long long>(resultPage().size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // value() gives 0 for a name that never ran, so a filtered benchmark leaves out its ratio
    // line.
    const double gumbo = reporter.seconds.value(QStringLiteral("GumboAloneParses"));
    const double whole = reporter.seconds.value(QStringLiteral("HeadlessBrowserExtracts"));
    // For example, 4 ms for the parser alone and 7 ms for the whole extraction prints 1.75.
    if (gumbo > 0 && whole > 0) {
        std::printf("extraction through HeadlessBrowser / gumbo alone: %.2f (goal: at most 2)\n",
                    whole / gumbo);
    }
    const double classic = reporter.seconds.value(QStringLiteral("ClassicRulesWalkTodaysPage"));
    const double current = reporter.seconds.value(QStringLiteral("CurrentRulesWalkTodaysPage"));
    if (classic > 0 && current > 0) {
        std::printf("today's page, current rules / classic rules: %.2f (goal: at most 1.2)\n",
                    current / classic);
    }
    // The exit code is 0 whether or not the goals are met.
    return 0;
}
