// The records a new camera answers, before any set request changed them.
#ifndef CAMSIM_SEED_H
#define CAMSIM_SEED_H

#include <camsim/simulator.h>

#include <QByteArray>
#include <QMap>
#include <QString>

namespace camsim {

/** One configuration record the camera knows. */
struct RecordKind {
    const char *name;     ///< key of its get (and set) request, e.g. "eth"
    const char *program;  ///< CGI program serving it, e.g. "network"
    const char *verb;     ///< query key that fetches it: "get", "act" or "ability"
    bool settable;        ///< answers set=<name>
};

/** Every record kind, in a stable order. */
const QList<RecordKind> &recordKinds();
/** The kind named @p name, or null. */
const RecordKind *findRecordKind(const QString &name);

/**
 * Reply bodies of every record, seeded with plausible values for @p options:
 * the files of records/, one per record (the capability answers of
 * /cgi/ability.cgi are the record "ability"), with their placeholders filled in.
 */
QMap<QString, QByteArray> seedRecords(const Options &options);

/** Files the camera offers for download. */
QMap<QString, QByteArray> seedFiles();

/** Password text as the camera sends it (through the password cipher);
 *  empty when the cipher refuses it. */
QByteArray encipherPassword(const QByteArray &plain);
/** The inverse; false when the text cannot be deciphered. */
bool decipherPassword(const QByteArray &text, QByteArray *plain);

} // namespace camsim

#endif
