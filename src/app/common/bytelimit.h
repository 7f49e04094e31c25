#pragma once

#include <QValidator>

class QLineEdit;

// A box that takes no more than its column stores, counted in bytes of the till's code
// page: the character that would pass the limit is refused (a Hangul syllable that would
// cross it is refused whole), and a paste keeps what fits, so what the box shows is what
// is stored.
namespace zem::ui {

class ByteLimitValidator : public QValidator
{
    Q_OBJECT
public:
    ByteLimitValidator(qint32 bytes, QObject *parent);

    qint32 bytes() const { return m_bytes; }
    // Over the limit, the characters just before the cursor (what was just typed or
    // pasted) go until the rest fits.
    State validate(QString &input, int &pos) const override;

private:
    qint32 m_bytes;
};

// Limits the box to bytes of the code page.
void limitBytes(QLineEdit *box, qint32 bytes);

} // namespace zem::ui
