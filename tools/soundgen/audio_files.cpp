// audio_files.cpp — WAV and Ogg Vorbis writers used by the sound generator and the tests.
#include "audio_files.h"

#include <cmath>    // lrintf
#include <cstdio>   // FILE, fopen, fwrite
#include <cstring>  // memcpy

#include <vorbis/vorbisenc.h>  // vorbis_encode_init_vbr, vorbis_analysis*

namespace {

// Stores the low 16 bits lowest byte first, as RIFF requires whatever the host's byte order;
// higher bits are dropped. 44100 (0xAC44) becomes 44 AC.
void Put16(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
}
void Put32(unsigned char* p, uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}
// Scales so that 1.0 gives 32767 and -1.0 gives -32767. Clamping happens before the narrowing
// cast: 1.2 scales to 39320, which would otherwise wrap to a negative sample.
int16_t ToPcm(float v)
{
    long s = lrintf(v * 32767.0f);
    if (s > 32767) s = 32767;
    if (s < -32768) s = -32768;
    return (int16_t)s;
}

}  // namespace

int32_t WriteWav16(const char* path, const std::vector<float>& samples, int32_t channels,
                   int32_t rate)
{
    FILE* f = fopen(path, "wb");
    if (f == nullptr) return 0;
    const uint32_t dataBytes = (uint32_t)(samples.size() * 2);
    unsigned char h[44];
    memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is the other 36 header bytes plus the
    // data.
    Put32(h + 4, 36 + dataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, (uint32_t)channels);
    Put32(h + 24, (uint32_t)rate);
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400, and the frame size below is
    // 4.
    Put32(h + 28, (uint32_t)(rate * channels * 2));
    Put16(h + 32, (uint32_t)(channels * 2));
    Put16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
    int32_t ok = fwrite(h, 1, 44, f) == 44 ? 1 : 0;
    std::vector<unsigned char> pcm(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); i++) Put16(&pcm[2 * i], (uint16_t)ToPcm(samples[i]));
    if (ok && !pcm.empty()) ok = fwrite(pcm.data(), 1, pcm.size(), f) == pcm.size() ? 1 : 0;
    // Buffered bytes may reach the disk only at close, so a failure here also fails the call.
    if (fclose(f) != 0) ok = 0;
    return ok;
}

int32_t WriteOggVorbis(const char* path, const std::vector<float>& samples, int32_t channels,
                       int32_t rate, float quality)
{
    FILE* f = fopen(path, "wb");
    if (f == nullptr) return 0;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        fclose(f);
        return 0;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "korvane soundgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4B6F7276);  // fixed serial: identical builds give identical files

    int32_t ok = 1;
    ogg_page og;
    ogg_packet op;
    // A short write only clears ok; encoding carries on, so the cleanup at the end still runs.
    auto writePage = [&](const ogg_page& page) {
        if (fwrite(page.header, 1, (size_t)page.header_len, f) != (size_t)page.header_len) ok = 0;
        if (fwrite(page.body, 1, (size_t)page.body_len, f) != (size_t)page.body_len) ok = 0;
    };
    {
        ogg_packet header, headerComm, headerCode;
        vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
        // The three header packets must come first, in this order. Flushing closes their last page
        // even if it is part full, so audio starts on a new page as Vorbis requires.
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &headerComm);
        ogg_stream_packetin(&os, &headerCode);
        while (ogg_stream_flush(&os, &og) != 0) writePage(og);
    }

    // Whole frames only: leftover samples that don't fill every channel are dropped.
    const size_t frames = samples.size() / (size_t)channels;
    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    // Runs until the end-of-stream page is written, not until the input runs out. 10000 frames go
    // in as 4096, 4096 and 1808, then a pass with n == 0 marks the end and drains the encoder.
    while (!eos) {
        const size_t n = frames - pos < chunk ? frames - pos : chunk;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        } else {
            float** buf = vorbis_analysis_buffer(&vd, (int)n);
            // Splits interleaved input into one array per channel; in stereo, frame 5 of channel 1
            // is sample 11.
            for (size_t i = 0; i < n; i++)
                for (int32_t c = 0; c < channels; c++)
                    buf[c][i] = samples[(pos + i) * (size_t)channels + (size_t)c];
            vorbis_analysis_wrote(&vd, (int)n);
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                // Pages come out only once enough packets have gathered, or when the last packet
                // forces out the rest.
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    if (ogg_page_eos(&og) != 0) eos = true;
                }
            }
        }
    }
    // The info struct is cleared last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (fclose(f) != 0) ok = 0;
    return ok;
}
