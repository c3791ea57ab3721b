// Feeds arbitrary text to the script tokenizer and the schema script parser. The first byte
// chooses the tokenizer's extra identifier characters; the rest, read as Windows-1252 and cut
// into lines, is tokenized and then parsed as a schema script. Neither may raise; every word
// must name a line of the input, and the parsed model must hold together: key columns are
// fields of their table, no key lists a column twice, and key positions match the primary key.
#include <cstdint>
#include <cstdlib>

#include "Cp1252.h"
#include "SplitWords.h"
#include "TXDBDataBaseStructure.h"

namespace {

void checkWords(const QStringList& lines, const QString& extraIdentChars) {
    TXWordList words;
    const bool valid = SplitWords(lines, words, QStringLiteral("\"'"), extraIdentChars);
    bool sawInvalid = false;
    for (int i = 0; i < words.count(); ++i) {
        const TXWord* w = words.item(i);
        if (w->line < 1 || w->line > lines.size()) abort();
        if (w->kind < wkInvalid || w->kind > wkLineEnd) abort();
        if (w->kind == wkInvalid) sawInvalid = true;
    }
    if (valid == sawInvalid) abort();
    words.DropLineEnds();
    for (int i = 0; i < words.count(); ++i) {
        if (words.item(i)->kind == wkLineEnd) abort();
    }
}

QString withoutDescMark(const QString& column) {
    return column.startsWith(QLatin1Char('-')) ? column.mid(1) : column;
}

void checkRelation(const TXDBTable& table, const TXDBRelationStruct& relation) {
    for (int c = 0; c < relation.columnCount(); ++c) {
        const QString column = withoutDescMark(relation.column(c));
        if (!table.FindField(column)) abort();
        for (int d = c + 1; d < relation.columnCount(); ++d) {
            if (withoutDescMark(relation.column(d)).compare(column, Qt::CaseInsensitive) == 0)
                abort();
        }
    }
    (void)relation.clauseText();
}

void checkModel(const QStringList& lines) {
    TXDBDataBaseStructure db;
    db.setScript(lines);
    QStringList errors;
    db.ParseScript(&errors);
    for (int i = 0; i < db.tableCount(); ++i) {
        const TXDBTable& t = *db.table(i);
        const TXDBPrimaryKey& pk = t.primaryKey();
        checkRelation(t, pk);
        for (int f = 0; f < t.fieldCount(); ++f) {
            const TXDBField& field = *t.field(f);
            const int position = field.keyPosition();
            if (position < 0 || position > pk.columnCount()) abort();
            if (position && t.FindField(pk.column(position - 1)) != &field) abort();
        }
        for (int k = 0; k < t.uniqueKeys().count(); ++k) checkRelation(t, *t.uniqueKeys().at(k));
        for (int k = 0; k < t.foreignKeys().count(); ++k) checkRelation(t, *t.foreignKeys().at(k));
        for (int k = 0; k < t.indexes().count(); ++k) checkRelation(t, *t.indexes().at(k));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const QString extraChoices = QStringLiteral("-$#.");
    QString extraIdentChars;
    for (int bit = 0; bit < extraChoices.size(); ++bit) {
        if (data[0] & (1u << bit)) extraIdentChars += extraChoices[bit];
    }
    const QString text =
        Cp1252::decode(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QStringList lines = text.split(QLatin1Char('\n'));
    checkWords(lines, extraIdentChars);
    checkModel(lines);
    return 0;
}
