#pragma once

#include "foundation/dialogs.h"

namespace balvora {

// For programs that run the station's logic with nobody in front of it (benchmarks, the
// documentation's screenshots): every question is answered "Não", every notice is dropped.
class SilentDialogs : public Dialogs
{
public:
    bool mensagem(const QString &, QChar, const QList<int> &) override { return false; }
    void systemMessage(const QString &, const QString &, SystemIcon) override {}
};

} // namespace balvora
