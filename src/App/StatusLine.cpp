#include "App/StatusLine.h"

#include "Core/Pet/OwedAnswers.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Model/PetStats.h"

namespace StatusLine {

QString text(const PetStats& s) {
    return QStringLiteral("fame %1 • felicità %2 • energia %3 • età %4m • xp %5 • mangiati %6")
        .arg(int(s.hunger))
        .arg(int(s.happiness))
        .arg(int(s.energy))
        .arg(qint64(s.age / 60))
        .arg(s.xp)
        .arg(s.filesEaten);
}

void show(World& world) {
    const QString line = text(world.pet.stats);
    OwedAnswers::showNow(world.pet, line, 4.0);
    Voice* voice = world.services().voice.get();
    if (voice && voice->maySpeak()) voice->speakInternal(line);
}

}  // namespace StatusLine
