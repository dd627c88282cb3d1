#pragma once

#include "data/rowreader.h"
#include "foundation/configrule.h"

#include <QString>

#include <optional>

namespace balvora {

struct StationContext;

// The search and the label of the three print windows of the options menu: the production reprint
// ("2ª Via Etiqueta", pesagem_orv by COD_PESAGEM), the laboratory's release ("Impressão Etiqueta
// Laboratório", the laboratory view by label number and branch) and the loss reprint ("2ª Via
// Etiqueta", pesagem_perdas_orv by label number). Plain: the windows only show what it finds.
class LabelReprintSearch
{
public:
    enum class Kind { Production, Laboratory, Loss };

    // What the panel shows of the row found.
    struct Panel
    {
        QString codigo;
        QString produto;
        QString etiqueta;
    };

    static inline const QString NotANumberMessage =
        QStringLiteral("Informe o número da pesagem (somente algarismos) para a 2ª via.");

    LabelReprintSearch(Kind kind, StationContext &context);

    Kind kind() const { return m_kind; }
    static QString caption(Kind kind);

    // Closes the laboratory connection, gives it LABORATORIO/ConnectString_Laboratorio and opens
    // it, for the laboratory's window only; on failure tells the operator and returns false.
    static bool openLaboratory(StationContext &context);

    // What the field holds when the window opens: the station identifier for a label number (the
    // operator completes it), nothing for a weighing code.
    QString initialField() const;

    // Runs the window's statement with the field. nullopt when nothing was found (the panel is
    // emptied) and when the field is not a weighing code (`notANumber`). A failed statement throws
    // DataError.
    std::optional<Panel> search(const QString &field, bool *notANumber = nullptr);
    bool hasRow() const { return m_row.has_value(); }

    // The label of the row found, one ZPL command per line; empty with `refusal` when the number
    // of copies in the configuration is not valid, empty without it when no row was found.
    QStringList labelLines(std::optional<ConfigRefusal> *refusal = nullptr) const;

private:
    Kind m_kind;
    StationContext &m_context;
    std::optional<RowReader> m_row;
};

} // namespace balvora
