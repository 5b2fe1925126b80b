#pragma once

// Raw Deflate on ISA-L. A large file is compressed as independent pieces that join
// into one stream: every piece but the last ends on a byte boundary (sync flush), and
// each piece sees the 32 KiB before it as its dictionary, so the joined stream is as
// small as a serial one would be, give or take a few bytes per piece.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct inflate_state;

namespace zip {

// ISA-L's level 1: the best throughput; level 2 saves about 2% more on text for
// 10-20% more time (measured on the benchmark's data set).
inline constexpr int DEFLATE_LEVEL = 1;
inline constexpr size_t DEFLATE_WINDOW = 32 * 1024;

// Compresses `input` as one piece of a raw Deflate stream and appends it to `out`.
// `dictionary` is the data just before the piece (at most the last 32 KiB are used);
// `last` ends the stream with a final block.
void deflate_piece(const uint8_t *dictionary, size_t dictionary_size, const uint8_t *input, size_t input_size,
                   bool last, std::string &out);

// Streaming raw inflate of one Deflate stream; it tells exactly where the stream ended.
class Inflater {
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Feeds compressed bytes; calls `sink(data, size)` for every piece of output. Returns
    // how many bytes of `data` belonged to the stream: fewer only when it ended inside
    // them. Throws JobFailure on damaged data.
    template <typename Sink>
    size_t feed_until_end(const uint8_t *data, size_t size, Sink &&sink)
    {
        set_input(data, size);
        for (;;) {
            const size_t produced = step();
            if (produced > 0)
                sink(_output.get(), produced);
            if (finished())
                return size - input_left() - buffered_after_end();
            if (input_left() == 0 && produced < output_capacity())
                return size;
            if (produced == 0)
                fail_stalled();
        }
    }
    bool finished() const;

private:
    void set_input(const uint8_t *data, size_t size);
    size_t step();
    size_t input_left() const;
    // Whole bytes past the end that ISA-L had already pulled into its bit buffer.
    size_t buffered_after_end() const;
    [[noreturn]] void fail_stalled();
    static size_t output_capacity();

    std::unique_ptr<inflate_state> _state;
    std::unique_ptr<uint8_t[]> _output;
};

}  // namespace zip
