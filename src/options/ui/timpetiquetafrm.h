#pragma once

#include "options/labelreprintsearch.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace balvora {

class LabelPreview;
class StatusLine;
struct StationContext;
class WeighingScreen;

// The three print windows of the options, alike: the production reprint and the loss reprint
// ("2ª Via Etiqueta") and the laboratory's release ("Impressão Etiqueta Laboratório"). Field
// "Etiqueta:" sEdit1 with the keypad sTouchKeyboard1, "Pesquisar" sBitBtn1, "Imprimir" sBitBtn2
// (enabled once a row was found), "Fechar" sBitBtn3, the panel sPanel1 with "Código:" sLabel4,
// "Produto:" sLabel5 and "Etiqueta:" sLabel6, and the picture of the label imgPreview. The label
// is printed through the weighing screen that opened the options.
class TImpEtiquetaFrm : public QDialog
{
    Q_OBJECT
public:
    TImpEtiquetaFrm(LabelReprintSearch::Kind kind, StationContext &context, WeighingScreen &screen,
                    QWidget *parent = nullptr);
    ~TImpEtiquetaFrm() override;

    // The laboratory window, after its database was opened; null (the operator told) when it
    // cannot be opened.
    static TImpEtiquetaFrm *openLaboratory(StationContext &context, WeighingScreen &screen, QWidget *parent);

    // The status line after "Imprimir".
    static QString printedStatus(const QString &etiqueta);
    static QString notPrintedStatus();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pesquisar();
    void imprimir();
    void showPanel(const LabelReprintSearch::Panel &panel);

    LabelReprintSearch m_search;
    StationContext &m_context;
    WeighingScreen &m_screen;
    QString m_labelText;

    QLineEdit *m_field = nullptr;
    QPushButton *m_imprimir = nullptr;
    QLabel *m_codigo = nullptr;
    QLabel *m_produto = nullptr;
    QLabel *m_etiqueta = nullptr;
    LabelPreview *m_preview = nullptr;
    StatusLine *m_status = nullptr;
};

} // namespace balvora
