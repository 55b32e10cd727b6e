#include "pagefile.h"

#include "parallel.h"

#include <model/readfile.h>

#include <QThreadPool>

#include <cstring>
#include <functional>
#include <vector>

// A long file is read in batches, and each batch decoded in pieces on the pool straight into
// the text (on one thread they are simply written one after another). So the file's bytes are
// never held whole next to its text, and no second copy of the text is made.

namespace {

constexpr qint64 BatchBytes = 4 * 1024 * 1024;
constexpr qsizetype PieceBytes = 256 * 1024;

class PageDecoder
{
public:
    explicit PageDecoder(const TextCodec &codec)
        : m_codec(codec)
    {
    }

    void begin(qint64 length) { m_length = length; }

    // readNext, when given, is run beside the batch's decoding (ReadFileInBatchesAhead).
    void take(QByteArrayView batch, const std::function<void()> &readNext = {})
    {
        if (m_text.isNull()) {
            // No byte yields more than one unit; what the text does not fill is never touched,
            // and what is left over is given back at the end.
            m_text = QString(m_length, Qt::Uninitialized);
        }
        m_read += batch.size();
        const bool more = m_read < m_length;
        // A batch is decoded where it lies; only the bytes behind its last fresh start (see
        // TextCodec::nextFreshStart) are held for the next one. Those held go first, with the
        // next batch's bytes in front of its first fresh start: together they decode alone.
        if (!m_pending.isEmpty()) {
            const qsizetype join = TextCodec::nextFreshStart(batch, 0);
            m_pending.append(batch.first(join));
            batch = batch.sliced(join);
            if (batch.isEmpty()) {
                decodeHeld(more);
                return;
            }
            decode(m_pending);
            m_pending.clear();
        }
        qsizetype cut = batch.size();
        if (more) {
            while (cut > 0 && uchar(batch[cut - 1]) >= TextCodec::StandsAloneBelow)
                --cut;
        }
        if (cut == 0) {
            m_pending.append(batch);
            decodeHeld(more);
            return;
        }
        decode(batch.first(cut), readNext);
        m_pending.append(batch.sliced(cut));
    }

    qint64 length() const { return m_length; }

    QString finish()
    {
        m_text.truncate(m_written);
        m_text.squeeze();
        return std::move(m_text);
    }

private:
    // Decodes the bytes held, as far as decoding may go on afresh behind them (all of them after
    // the last batch); the rest waits.
    void decodeHeld(bool more)
    {
        qsizetype cut = m_pending.size();
        if (more) {
            while (cut > 0 && uchar(m_pending[cut - 1]) >= TextCodec::StandsAloneBelow)
                --cut;
            // A stretch without any such byte (nothing but double-byte text on one long line)
            // would wait whole: it is decoded from its start, as far as its characters are whole.
            if (cut == 0)
                cut = m_codec.completeLength(m_pending);
        }
        decode(QByteArrayView(m_pending).first(cut));
        m_pending.remove(0, cut);
    }

    // alongside, when given, is one more job of the pool run that decodes the pieces, or of none.
    void decode(QByteArrayView bytes, const std::function<void()> &alongside = {})
    {
        std::vector<qsizetype> starts { 0 };
        for (qsizetype next = PieceBytes; next < bytes.size();) {
            next = TextCodec::nextFreshStart(bytes, next);
            if (next >= bytes.size())
                break;
            starts.push_back(next);
            next += PieceBytes;
        }
        starts.push_back(bytes.size());
        char16_t *const out = reinterpret_cast<char16_t *>(m_text.data()) + m_written;
        // On one thread the pieces go one after another, each where the last one ended.
        if (starts.size() == 2 || QThreadPool::globalInstance()->maxThreadCount() == 1) {
            m_written += m_codec.decodeInto(bytes, out);
            return;
        }
        const auto pieces = std::size_t(starts.size() - 1);
        const auto piece = [&](qsizetype i) {
            return bytes.sliced(starts[std::size_t(i)], starts[std::size_t(i) + 1] - starts[std::size_t(i)]);
        };

        // No byte yields more than one unit, so each piece decodes into the room its own bytes
        // would take, clear of the others; the pieces are then moved up behind one another, in
        // order, each to a place at or in front of its own. That costs a copy, where counting
        // every piece first cost a second decode.
        std::vector<qsizetype> lengths(pieces, 0);
        // The job beside them comes first, so that it is under way while the pieces are.
        const qsizetype first = alongside ? 1 : 0;
        RunParallel(qsizetype(pieces) + first, [&](qsizetype job) {
            if (job < first) {
                alongside();
                return;
            }
            const qsizetype i = job - first;
            lengths[std::size_t(i)] = m_codec.decodeInto(piece(i), out + starts[std::size_t(i)]);
        });
        qsizetype written = 0;
        for (std::size_t i = 0; i < pieces; ++i) {
            if (written != starts[i])
                std::memmove(out + written, out + starts[i], std::size_t(lengths[i]) * sizeof(char16_t));
            written += lengths[i];
        }
        m_written += written;
    }

    const TextCodec &m_codec;
    qint64 m_length = 0;
    qint64 m_read = 0;
    QByteArray m_pending; // bytes read but not yet decoded
    QString m_text;
    qsizetype m_written = 0;
};

} // namespace

Result<PageFile> ReadPageFile(const QString &path, const TextCodec &codec, PageBytes bytes)
{
    PageDecoder decoder(codec);
    QByteArray kept;
    IoStatus status = ReadFileInBatchesAhead(
        path, BatchBytes, [&](qint64 length) { decoder.begin(length); },
        [&](QByteArrayView batch, const std::function<void()> &readNext) { decoder.take(batch, readNext); },
        bytes == PageBytes::Keep ? &kept : nullptr);
    if (!status)
        return status;
    return PageFile { decoder.finish(), decoder.length(), std::move(kept) };
}
