/*
 * Encodes mono float samples into an Ogg Vorbis file and decodes such a file back into floats.
 * Writing passes the samples through libvorbis as analysis buffers, blocks, packets and finally
 * pages; the pages go to a temporary file that takes the real name only once it has been closed
 * without error. Reading leaves the unpacking to libvorbisfile and keeps the first channel.
 */
#include "tools/soundgen/OggFile.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>

namespace soundgen {

namespace {

// Good enough for a child's tablet speaker and small: about 60 kbit/s for mono at 44.1 kHz.
constexpr float kQuality = 0.3f;
constexpr int kBlock = 1024;

// With an item size of 1, fwrite returns the bytes written, so a short write, as on a full disk,
// gives false.
bool writePage(std::FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), f) ==
               static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), f) ==
               static_cast<std::size_t>(page.body_len);
}

}  // namespace

bool writeOgg(const std::string& path, const std::vector<float>& samples, int rate, const std::string& title,
              std::string& error) {
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + temp;
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, kQuality) != 0) {
        vorbis_info_clear(&info);
        std::fclose(f);
        std::remove(temp.c_str());
        error = "the encoder refused the format";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_comment_add_tag(&comment, "ENCODER", "soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x7a11);  // any serial number; one stream a file

    bool ok = true;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // The flush forces the three header packets out now, because Vorbis requires the audio to
    // begin on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) ok = ok && writePage(f, page);

    std::size_t at = 0;
    bool ended = false;
    // 2500 samples go in as 1024, 1024 and 452, and a fourth pass with n = 0 marks the end.
    while (!ended) {
        std::size_t n = std::min<std::size_t>(kBlock, samples.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) buffer[0][i] = samples[at + i];
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        }
        // One chunk may yield no block or several, since the encoder looks ahead, so everything
        // ready is drained before more goes in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    ok = ok && writePage(f, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // The last packets may not have filled a page yet; the flush after the loop writes what
        // remains.
        if (n == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) ok = ok && writePage(f, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // fclose stands first so that the file is closed even after a failed write; it can fail itself
    // when buffered bytes go out.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool readOgg(const std::string& path, Decoded& out) {
    out = Decoded{};
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return false;
    vorbis_info* info = ov_info(&file, -1);
    if (!info) {
        ov_clear(&file);
        return false;
    }
    out.rate = static_cast<int>(info->rate);
    out.channels = info->channels;
    bool ok = true;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // n counts samples per channel: 0 is the end, and a negative value is an error that stops
        // the reading but leaves what was already decoded in out.
        long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ok = false;
            break;
        }
        out.samples.insert(out.samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&file);
    return ok;
}

}  // namespace soundgen
