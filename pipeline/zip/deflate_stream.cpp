/*
 * Wraps ISA-L's igzip for raw Deflate. deflate_piece compresses one piece and appends it to `out`,
 * optionally primed with the data just before it as a dictionary. A piece that is not last ends
 * with SYNC_FLUSH and no final block, so the next piece's output can follow it in the same stream.
 * Inflater keeps the inflate state and a 1 MiB output buffer. The caller sets input and calls step
 * repeatedly; each step overwrites the buffer with the next output, until finished reports the
 * final block.
 */
#include "pipeline/zip/deflate_stream.h"

#include "pipeline/job_failure.h"

#include <QCoreApplication>

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <vector>

namespace zip {
namespace {

constexpr size_t INFLATE_OUTPUT = 1024 * 1024;

[[noreturn]] void damaged(const char *what)
{
    throw JobFailure{QCoreApplication::translate("Job", "Damaged compressed data (%1).").arg(QLatin1String(what))};
}

}  // namespace

void deflate_piece(const uint8_t *dictionary, size_t dictionary_size, const uint8_t *input, size_t input_size,
                   bool last, std::string &out)
{
    // The level's working memory is reused by every piece a thread compresses.
    thread_local std::vector<uint8_t> level_buffer(ISAL_DEF_LVL1_DEFAULT > ISAL_DEF_LVL2_DEFAULT
                                                       ? ISAL_DEF_LVL1_DEFAULT
                                                       : ISAL_DEF_LVL2_DEFAULT);
    isal_zstream stream;
    isal_deflate_init(&stream);
    stream.level = DEFLATE_LEVEL;
    stream.level_buf = level_buffer.data();
    stream.level_buf_size = uint32_t(level_buffer.size());
    stream.gzip_flag = IGZIP_DEFLATE;
    stream.end_of_stream = last ? 1 : 0;
    stream.flush = last ? NO_FLUSH : SYNC_FLUSH;
    if (dictionary_size > 0) {
        // Only the dictionary's tail, the bytes right before the input, up to the window size, can
        // be referenced.
        const size_t used = std::min(dictionary_size, DEFLATE_WINDOW);
        if (isal_deflate_set_dict(&stream, const_cast<uint8_t *>(dictionary + dictionary_size - used),
                                  uint32_t(used)) != COMP_OK)
            throw JobFailure{QCoreApplication::translate("Job", "Compression failed (dictionary).")};
    }
    stream.next_in = const_cast<uint8_t *>(input);
    stream.avail_in = uint32_t(input_size);

    const size_t start = out.size();
    // First guess: 64 KiB of input gives 65536 + 4096 + 1024 = 70656 bytes. The loop doubles it if
    // that is too little.
    size_t capacity = input_size + input_size / 16 + 1024;  // stored blocks cost 5 bytes per 64 KiB
    for (;;) {
        // total_out counts across calls, so a retry resumes after the bytes already written, and
        // resize keeps them.
        const size_t written = size_t(stream.total_out);
        out.resize(start + capacity);
        stream.next_out = reinterpret_cast<uint8_t *>(out.data()) + start + written;
        stream.avail_out = uint32_t(capacity - written);
        if (isal_deflate(&stream) != COMP_OK)
            throw JobFailure{QCoreApplication::translate("Job", "Compression failed.")};
        // Spare output room shows nothing is held back. The last piece must also have reached the
        // end state, meaning its final block was written.
        const bool complete = stream.avail_in == 0 && stream.avail_out > 0 &&
                              (!last || stream.internal_state.state == ZSTATE_END);
        if (complete)
            break;
        capacity *= 2;
    }
    // Shrinks `out` to the bytes actually produced.
    out.resize(start + stream.total_out);
}

Inflater::Inflater()
    : _state(std::make_unique<inflate_state>()), _output(new uint8_t[INFLATE_OUTPUT])  // not zeroed: written before read
{
    isal_inflate_init(_state.get());
    // A crc_flag of 0 means no gzip or zlib header or trailer is expected.
    _state->crc_flag = 0;  // raw Deflate
}

Inflater::~Inflater() = default;

void Inflater::set_input(const uint8_t *data, size_t size)
{
    _state->next_in = const_cast<uint8_t *>(data);
    _state->avail_in = uint32_t(size);
}

size_t Inflater::input_left() const
{
    return _state->avail_in;
}

size_t Inflater::buffered_after_end() const
{
    // read_in_length counts bits held but not yet decoded; they are reported as whole bytes, so 20
    // bits give 2.
    return size_t(_state->read_in_length > 0 ? _state->read_in_length / 8 : 0);
}

bool Inflater::finished() const
{
    return _state->block_state == ISAL_BLOCK_FINISH;
}

void Inflater::fail_stalled()
{
    damaged("no progress");
}

size_t Inflater::output_capacity()
{
    return INFLATE_OUTPUT;
}

size_t Inflater::step()
{
    // Once the final block is done, no further call is made into the library.
    if (finished())
        return 0;
    _state->next_out = _output.get();
    _state->avail_out = uint32_t(INFLATE_OUTPUT);
    const int result = isal_inflate(_state.get());
    // Any status other than OK throws; only an invalid back-reference distance gets its own
    // wording.
    if (result != ISAL_DECOMP_OK)
        damaged(result == ISAL_INVALID_LOOKBACK ? "invalid distance" : "invalid block");
    // The number of bytes this call wrote into the output buffer; it can be 0.
    return INFLATE_OUTPUT - _state->avail_out;
}

}  // namespace zip
