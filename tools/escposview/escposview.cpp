// escposview: prints a captured ESC/POS byte stream (a receipt sent to a file port) as
// readable text, so a receipt can be checked by eye. Text is decoded from windows-949;
// every printer command is shown as a tag in square brackets; a line longer than the
// page wraps at 42 columns as the printer wraps it (double width takes two columns).
//
//   escposview [--columns N] [file]      (no file: standard input)

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>

namespace {

// Walks the bytes with one cursor, m_pos: each handler writes to m_out and moves the cursor past
// what it used, at least one byte, which is what ends the loop in render. Output, column and width
// mode carry over between calls of render, so use one object per stream.
class Renderer
{
public:
    explicit Renderer(int columns)
        : m_columns(columns)
    {
    }

    QString render(const QByteArray &bytes)
    {
        m_in = bytes;
        m_pos = 0;
        while (m_pos < m_in.size()) {
            const uchar byte = at(m_pos);
            // ESC, GS, CR and LF are themselves below 0x20, so they must be tested before the
            // general control-byte branch. A CR without LF falls through to it and shows as [0D].
            if (byte == 0x1B)
                escape();
            else if (byte == 0x1D)
                groupSeparator();
            else if (byte == 0x0D && at(m_pos + 1) == 0x0A)
                newLine(2);
            else if (byte == 0x0A)
                newLine(1);
            else if (byte < 0x20 || byte == 0x7F)
                tag(QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper(), 1);
            else
                character();
        }
        return m_out;
    }

private:
    // Past the end this gives 0, so a command cut off by the end of the capture reads zero
    // parameters instead of reading out of range.
    uchar at(qsizetype index) const { return index < m_in.size() ? uchar(m_in[index]) : 0; }

    // Leaves m_column alone: a tag takes no room on the paper, so it must not bring the wrap
    // forward.
    void tag(const QString &text, qsizetype length)
    {
        m_out += QLatin1Char('[') + text + QLatin1Char(']');
        m_pos += length;
    }

    void newLine(qsizetype length)
    {
        m_out += QLatin1Char('\n');
        m_column = 0;
        m_pos += length;
    }

    void escape()
    {
        const uchar command = at(m_pos + 1);
        if (command == '!') {
            const uchar mode = at(m_pos + 2);
            // Only bit 0x20 sets the width. Mode 0x30 thus turns double width on too, but is shown
            // as "ESC ! 48", because W+ and W- stand for exactly 0x20 and 0.
            m_wide = (mode & 0x20) != 0;
            tag(mode == 0x20    ? QStringLiteral("W+")
                    : mode == 0 ? QStringLiteral("W-")
                                : QStringLiteral("ESC ! %1").arg(mode),
                3);
        } else if (command == 'i') {
            tag(QStringLiteral("CUT"), 2);
            m_out += QLatin1Char('\n');
            m_column = 0;
        } else if (command == 'p') {
            tag(QStringLiteral("DRAWER %1 %2 %3")
                    .arg(at(m_pos + 2))
                    .arg(at(m_pos + 3))
                    .arg(at(m_pos + 4)),
                5);
        } else if (command == '@') {
            tag(QStringLiteral("INIT"), 2);
        } else {
            // How many parameters follow is not known here, so two bytes are skipped and any
            // parameters appear after the tag as text or control tags.
            tag(QStringLiteral("ESC %1").arg(command, 2, 16, QLatin1Char('0')).toUpper(), 2);
        }
    }

    void groupSeparator()
    {
        const uchar command = at(m_pos + 1);
        const uchar value = at(m_pos + 2);
        switch (command) {
        case 'h':
            tag(QStringLiteral("BARCODE HEIGHT %1").arg(value), 3);
            return;
        case 'w':
            tag(QStringLiteral("BARCODE WIDTH %1").arg(value), 3);
            return;
        case 'H':
            tag(QStringLiteral("BARCODE TEXT %1").arg(value), 3);
            return;
        case 'k':
            barcode();
            return;
        default:
            tag(QStringLiteral("GS %1").arg(command, 2, 16, QLatin1Char('0')).toUpper(), 2);
        }
    }

    // GS k m n d1..dn: the length-prefixed form (m 65 and up).
    void barcode()
    {
        const uchar system = at(m_pos + 2);
        const int length = at(m_pos + 3);
        const QString name = system == 72 ? QStringLiteral("CODE93")
            : system == 73                ? QStringLiteral("CODE128")
                                          : QStringLiteral("TYPE %1").arg(system);
        // mid stops at the end of the input, so the cursor moves by the bytes really there: with
        // 10 announced and 6 left, the tag says 10 and the cursor moves 4 + 6.
        const QByteArray data = m_in.mid(m_pos + 4, length);
        tag(QStringLiteral("BARCODE %1 %2").arg(name).arg(length), 4 + data.size());
        m_out += QLatin1Char(' ') + QString::fromLatin1(data);
    }

    // One character: a double-byte one when a lead byte has its trail byte.
    void character()
    {
        const uchar lead = at(m_pos);
        const qsizetype length = lead >= 0x81 && lead <= 0xFE && m_pos + 1 < m_in.size() ? 2 : 1;
        const int width = int(length) * (m_wide ? 2 : 1);
        // Tested before writing, so a line filled to exactly 42 breaks only when another character
        // follows. A wide Hangul syllable takes 4 columns, so at column 40 it goes to the next
        // line whole.
        if (m_column + width > m_columns) {
            m_out += QLatin1Char('\n');
            m_column = 0;
        }
        m_out += m_decoder.decode(m_in.mid(m_pos, length));
        m_column += width;
        m_pos += length;
    }

    // Stateless, so an incomplete character in one call does not spill into the next.
    QStringDecoder m_decoder {"windows-949", QStringConverter::Flag::Stateless};
    QByteArray m_in;
    qsizetype m_pos = 0;
    QString m_out;
    int m_columns;
    int m_column = 0;
    bool m_wide = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int columns = 42;
    // Recognised only as the first argument with a value after it; "--columns" alone is taken as a
    // file name. A value that is no number gives 0, which qMax raises to 1.
    if (args.size() >= 2 && args.first() == QLatin1String("--columns")) {
        columns = qMax(1, args.at(1).toInt());
        args = args.mid(2);
    }
    QFile input;
    const bool opened = args.isEmpty()
        ? input.open(stdin, QIODevice::ReadOnly)
        : (input.setFileName(args.first()), input.open(QIODevice::ReadOnly));
    if (!opened) {
        std::fprintf(stderr, "escposview: cannot read %s\n",
            qPrintable(args.value(0, QStringLiteral("standard input"))));
        return 1;
    }
    QTextStream(stdout) << Renderer(columns).render(input.readAll());
    return 0;
}
