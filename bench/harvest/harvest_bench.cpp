// Times a whole harvest (normalisation, both attribute passes, the bare-address pass, range
// expansion) of generated pages with 1 000, 10 000 and 100 000 distinct links, a third each
// written as anchors, picture sources and bare addresses. Prints the median of the runs and
// the time per link, which stays flat when the harvest grows linearly.
// Usage: bench_harvest [runs]   (default 5)
#include "main/web/link_harvest.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace quillon;

namespace {

QString page(int links) {
    QString t = QStringLiteral("<html><head><title>t</title></head><body>\r\n");
    for (int i = 0; i < links; ++i) {
        switch (i % 3) {
        case 0:
            t += QStringLiteral("<a href=\"dir/page%1.html\">page %1</a><br>\r\n").arg(i);
            break;
        case 1:
            t += QStringLiteral("<img src='http://img.example/p/%1.jpg' alt=\"\">\r\n").arg(i);
            break;
        default:
            t += QStringLiteral("<p>see ttp://files.example/f%1.zip<br> \"x\"</p>\r\n").arg(i);
        }
    }
    return t + QStringLiteral("</body></html>\r\n");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const CategoryPatterns all = {QStringLiteral("*"), {}, {}, {}, {}};
    HarvestRules rules;
    rules.pageAddress = QStringLiteral("http://h/index.html");
    std::printf("%10s %12s %14s %8s\n", "links", "median ms", "us per link", "found");
    for (int n : {1000, 10000, 100000}) {
        const QString text = joinPageLines(page(n));
        std::vector<double> ms;
        qsizetype found = 0;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            found = harvestText(text, QStringLiteral("http://h/"), all, rules).size();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        std::printf("%10d %12.1f %14.2f %8lld\n", n, median, median * 1000.0 / n,
                    static_cast<long long>(found));
    }
    return 0;
}
