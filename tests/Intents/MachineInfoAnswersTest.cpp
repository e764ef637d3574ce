#include <gtest/gtest.h>

#include "Intents/MachineInfoAnswers.h"
#include "support/FakeIntentContext.h"

namespace {

using MachineInfoAnswers::detectMacInfoAnswer;
using MachineInfoAnswers::detectMacLiveInfoAnswer;

std::string staticOf(const char* message, FakeIntentContext& f) {
    const auto a = detectMacInfoAnswer(QString::fromUtf8(message).toLower(), f);
    return a ? a->toStdString() : "<none>";
}
std::string liveOf(const char* message, FakeIntentContext& f) {
    const auto a = detectMacLiveInfoAnswer(QString::fromUtf8(message).toLower(), f);
    return a ? a->toStdString() : "<none>";
}

FakeIntentContext wornLaptop() {
    FakeIntentContext f;
    f.batteryTemp = 31.46;
    f.batteryWear = IntentContext::BatteryDetails{212, 5000, 4500, 90.0, 31.46};
    return f;
}

TEST(MachineInfoAnswers, StaticFamiliesInTheirOrder) {
    FakeIntentContext f = wornLaptop();
    const std::pair<const char*, const char*> rows[] = {
        {"che mac sei?", "questo è un MacBook Air (Mac14,2)"},
        {"che computer ho?", "questo è un MacBook Air (Mac14,2)"},
        {"che sistema operativo hai?", "stiamo girando su macOS 14.2.1"},
        {"che linux è?", "stiamo girando su macOS 14.2.1"},
        {"quanta RAM hai?", "il computer ha 16 GB di RAM totale"},
        {"come si chiama il computer?", "il computer si chiama \"scrivania\""},
        {"hostname", "il computer si chiama \"scrivania\""},
        {"da quanto sei acceso?", "il computer è acceso da 2 giorni e 3 ore"},
        {"che processore monti?", "il processore è: Apple M2"},
        {"che caldo!", "stato termico: tutto tranquillo (batteria a 31.5°C)"},
        // The family matches "temperatur" wherever it stands; the router first hands a heat
        // question that names a city to the weather.
        {"che temperatura fa a Milano?", "stato termico: tutto tranquillo (batteria a 31.5°C)"},
        {"salute della batteria?", "batteria: 212 cicli, salute 90%, 4500/5000 mAh"},
        {"quanto spazio ho?", "disco: 380 GB usati su 500 GB totali (120 GB liberi)"},
        {"quanto spazio ho sul disco?", "disco: 380 GB usati su 500 GB totali (120 GB liberi)"},
        {"quanto spazio mi resta?", "disco: 380 GB usati su 500 GB totali (120 GB liberi)"},
        {"quanto spazio ha la luna?", "<none>"},
        {"dimmi tutto del mac",
         "MacBook Air, macOS 14.2.1, 16 GB RAM, CPU: Apple M2, disco 380/500 GB usati, 212 cicli batteria, "
         "acceso da 2 giorni e 3 ore"},
        // Two subjects: the earlier family (memory) answers.
        {"che processore e quanta ram?", "il computer ha 16 GB di RAM totale"},
        {"quanti cicli ha la batteria?", "<none>"},
        {"quanti gradi ci sono a Torino?", "<none>"},
        {"quanta batteria ho?", "<none>"},
        {"ciao come stai", "<none>"},
        {"che macchina hai?", "<none>"},
    };
    for (const auto& [message, expected] : rows) EXPECT_EQ(staticOf(message, f), expected) << message;
}

TEST(MachineInfoAnswers, UnreadableFactsBecomeSentencesNeverWrongNumbers) {
    FakeIntentContext f;
    f.modelCode.reset();
    f.memSize.reset();
    f.storage.reset();
    f.hostName.clear();
    f.thermal = -1;
    EXPECT_EQ(staticOf("che mac sei?", f), "questo è un MacBook Air (modello sconosciuto)");
    EXPECT_EQ(staticOf("quanta ram?", f), "non riesco a leggere quanta RAM ha il computer");
    EXPECT_EQ(staticOf("hostname", f), "non riesco a leggere il nome del computer");
    EXPECT_EQ(staticOf("che caldo", f), "stato termico sconosciuto");
    EXPECT_EQ(staticOf("quanto disco ho", f), "non riesco a leggere il disco");
    // No battery at all, or one that tells nothing about its wear.
    EXPECT_EQ(staticOf("salute della batteria", f), "non vedo nessuna batteria, sei su un desktop?");
    f.batteryWear = IntentContext::BatteryDetails{};
    EXPECT_EQ(staticOf("condizione batteria", f), "non riesco a leggere i dettagli batteria");
    // Capacities are shown only in pairs.
    f.batteryWear->maxCapacity = 4000;
    f.batteryWear->health = 80.4;
    EXPECT_EQ(staticOf("cycle count", f), "batteria: salute 80%");
    // The summary drops what it cannot read.
    EXPECT_EQ(staticOf("specifiche", f), "MacBook Air, macOS 14.2.1, CPU: Apple M2, acceso da 2 giorni e 3 ore");
    f.memSize = 0;
    EXPECT_EQ(staticOf("memoria totale", f), "non riesco a leggere quanta RAM ha il computer");
}

TEST(MachineInfoAnswers, LiveFamiliesAnswerWithTheirPhrases) {
    FakeIntentContext f;
    f.serial = QStringLiteral("PF3ABC12");
    const std::pair<const char*, const char*> rows[] = {
        {"quanta batteria ho?", "phrase:battery-status"},
        {"quanto dura la batteria?", "phrase:battery-time"},
        {"a che rete sono connesso?", "phrase:wifi"},
        {"sono online?", "phrase:connection"},
        {"sono muto?", "phrase:volume"},
        {"è muto?", "phrase:volume"},
        {"quante lingue hai?", "phrase:languages"},
        {"in che lingua sei?", "la lingua attuale di sistema è italiano"},
        {"quanti monitor ho?", "phrase:screens"},
        {"in che fuso orario siamo?", "phrase:timezone"},
        {"quali app ho aperte?", "phrase:running-apps"},
        {"quanti anni ha il computer?", "phrase:mac-age"},
        {"numero di serie", "il numero di serie del computer è PF3ABC12 (tienilo per te 🤫)"},
        {"che mac sei", "<none>"},
        {"raccontami una storia", "<none>"},
    };
    for (const auto& [message, expected] : rows) EXPECT_EQ(liveOf(message, f), expected) << message;
    f.serial.reset();
    EXPECT_EQ(liveOf("serial number", f), "non riesco a leggere il serial");
}

}  // namespace
