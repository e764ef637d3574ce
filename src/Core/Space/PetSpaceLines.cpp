/*
 * Builds the two Italian texts that refuse a small zone, both quoting the limit from minZoneSide,
 * so a new limit changes the wording as well.
 */
#include "Core/Space/PetSpaceLines.h"

namespace PetSpaceLines {

QString zoneTooSmall(const QString& zoneName, int width, int height) {
    return QStringLiteral("no: in ") + zoneName + QStringLiteral(" non ci sto. fa ") + QString::number(width) +
           QStringLiteral("×") + QString::number(height) + QStringLiteral(" punti e a me ne servono ") +
           QStringLiteral("almeno ") + QString::number(minZoneSide) +
           QStringLiteral(" per lato. dammene un pezzo più grande.");
}

// Nothing is compared here: the caller decides that the zone is too small and passes the size to
// show.
QString zoneTooSmallUI(int width, int height) {
    return QStringLiteral("Zona troppo piccola: ") + QString::number(width) + QStringLiteral("×") +
           QString::number(height) + QStringLiteral(" punti. Servono almeno ") + QString::number(minZoneSide) +
           QStringLiteral("×") + QString::number(minZoneSide) + QStringLiteral(" — seleziona più caselle.");
}

}  // namespace PetSpaceLines
