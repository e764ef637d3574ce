#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include "Core/Food/DroppedFileIntent.h"
#include "Platform/FreedMemory.h"
#include "UI/PetView/PetView.h"
#include "UI/PetView/SoftShadow.h"
#include "UI/PetView/StampCache.h"
#include "support/WorldFakes.h"

namespace {

// Resident memory of this process in MB, as the kernel counts it (`field`: VmRSS, RssAnon, RssFile).
double soakResidentMB(const char* field = "VmRSS") {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

}  // namespace

// An hour of the pet's life on a fast clock, drawn as the overlay draws it: a line of chat every
// minute, a hide every five, the laser toy for half a minute every seven (the pointer circling), a
// mouse chase every eleven and a file dropped on it every thirteen. The world steps at 15 Hz and the
// pet's area is drawn at every other step; freed memory is given back every 30 s as the program
// does. What matters: growth_MB, resident memory at the end minus at five minutes. To find what
// grows: SOAK_TRACE=1 prints the memory every five minutes, SOAK_NO_CHAT (…_HIDE, _LASER, _CHASE,
// _DROP, _DRAW) leaves one part of the life out.
static void BM_SoakOneHourOfLife(benchmark::State& state) {
    for (auto _ : state) {
        // SOAK_STAMP_BUDGET_KB: another budget for the cache of repeated drawings, to weigh its memory
        // against the drawings it saves (stamp_hit_rate: copies that needed no drawing, of all).
        if (qEnvironmentVariableIsSet("SOAK_STAMP_BUDGET_KB"))
            StampCache::setBudgetBytes(qEnvironmentVariableIntValue("SOAK_STAMP_BUDGET_KB") * qint64(1024));
        const qint64 copies0 = StampCache::copiesMade(), renders0 = StampCache::imagesRendered(),
                     direct0 = StampCache::drawnDirectly();
        WorldHarness h;
        h.recordStages = false;
        h.semantic = std::make_shared<NullSemanticMemory>();
        World& w = h.world();
        h.placeOnGround();
        PetView view(w, h.clock);
        view.resize(1440, 900);
        QImage frame(480, 480, QImage::Format_ARGB32_Premultiplied);
        const QString food = h.home.path() + QStringLiteral("/food");

        const double dt = 1.0 / 15;
        const int steps = int(3600 / dt);
        double at5 = 0, at5Files = 0, peak = 0;
        bool laser = false;
        for (int i = 0; i < steps; ++i) {
            const double t = i * dt;
            const int second = int(t);
            const bool newSecond = int((i - 1) * dt) != second || i == 0;
            if (newSecond && second % 60 == 30 && !qEnvironmentVariableIsSet("SOAK_NO_CHAT")) {
                const int n = second / 60;
                w.popInterceptReplyPublic(QStringLiteral("ecco la risposta numero %1, con calma").arg(n),
                                          QStringLiteral("soak"), QStringLiteral("domanda numero %1 per il gatto").arg(n),
                                          false);
            }
            if (newSecond && second % 300 == 150 && !qEnvironmentVariableIsSet("SOAK_NO_HIDE")) w.triggerHide(true);
            if (newSecond && second % 420 == 200 && !laser && !qEnvironmentVariableIsSet("SOAK_NO_LASER")) {
                w.toggleLaserToy();
                laser = true;
            }
            if (newSecond && second % 420 == 230 && laser) {
                w.toggleLaserToy();
                laser = false;
            }
            if (newSecond && second % 660 == 400 && !qEnvironmentVariableIsSet("SOAK_NO_CHASE")) w.beginMouseChase(QStringLiteral("soak"));
            if (newSecond && second % 780 == 500 && !qEnvironmentVariableIsSet("SOAK_NO_DROP")) {
                const QString path = food + QString::number(second) + QStringLiteral(".txt");
                QFile f(path);
                if (f.open(QIODevice::WriteOnly)) f.write("una ricetta qualsiasi da mangiare\n");
                f.close();
                w.processDroppedFiles({QUrl::fromLocalFile(path)}, DroppedFileIntent::eat());
            }
            const double angle = t * 0.7;
            w.geometry.mouseLocation = {720 + 400 * std::cos(angle), 450 + 300 * std::sin(angle)};
            h.clock.advance(dt);
            w.step(dt);
            if (i % 2 == 0 && !qEnvironmentVariableIsSet("SOAK_NO_DRAW")) {
                // The pet's area, as the overlay uploads it.
                frame.fill(Qt::transparent);
                QPainter p(&frame);
                p.translate(0, frame.height());
                p.scale(1, -1);
                p.translate(-(w.pet.x - frame.width() / 2.0), -(w.pet.y - 120));
                view.drawPetLayers(p);
            }
            // As the program does with its save timer.
            if (i % int(30 / dt) == 0) FreedMemory::release();
            if (i == int(300 / dt)) {
                at5 = soakResidentMB();
                at5Files = soakResidentMB("RssFile");
            }
            if (i % 900 == 0) peak = std::max(peak, soakResidentMB());
            if (i % 4500 == 0 && qEnvironmentVariableIsSet("SOAK_TRACE"))
                fprintf(stderr, "minute %3d: %.1f MB (anonymous %.1f, files %.1f), heap in use %.1f MB, chat %zu, stamps %lld KB, shadows %d, state %d\n",
                        int(t / 60), soakResidentMB(), soakResidentMB("RssAnon"), soakResidentMB("RssFile"), double(mallinfo2().uordblks + mallinfo2().hblkhd) / 1048576.0,
                        w.memory.chat.size(), StampCache::cacheBytes() / 1024, SoftShadow::cacheSize(),
                        int(w.pet.state.kind()));
        }
        const double end = soakResidentMB();
        state.counters["rss_5min_MB"] = at5;
        state.counters["rss_60min_MB"] = end;
        state.counters["growth_MB"] = end - at5;
        // Of which code and data of the libraries and the program, paged in as new drawings run.
        state.counters["growth_files_MB"] = soakResidentMB("RssFile") - at5Files;
        state.counters["peak_MB"] = std::max(peak, end);
        state.counters["chat_lines"] = double(w.memory.chat.size());
        const double copies = double(StampCache::copiesMade() - copies0), renders = double(StampCache::imagesRendered() - renders0),
                     direct = double(StampCache::drawnDirectly() - direct0);
        state.counters["stamp_hit_rate"] = copies + direct > 0 ? (copies - renders) / (copies + direct) : 0;
        state.counters["stamp_renders"] = renders;
    }
}
BENCHMARK(BM_SoakOneHourOfLife)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
