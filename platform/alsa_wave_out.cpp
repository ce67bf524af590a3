#include "platform/wave_out.h"

#include <QString>

#include <algorithm>
#include <cmath>

#ifdef QUILLON_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace quillon {
namespace {

#ifdef QUILLON_HAVE_ALSA

// One open mixer on the card that has the element; reopened on each call so a card plugged in
// or out while the program runs is noticed, and no handle is held across a sound server restart.
class Mixer {
public:
    Mixer() {
        int card = -1;
        while (snd_card_next(&card) == 0 && card >= 0) {
            if (open(card))
                return;
        }
    }
    ~Mixer() {
        if (handle_)
            snd_mixer_close(handle_);
    }
    snd_mixer_elem_t* element() const { return elem_; }

private:
    bool open(int card) {
        const QByteArray name = "hw:" + QByteArray::number(card);
        if (snd_mixer_open(&handle_, 0) < 0)
            return false;
        if (snd_mixer_attach(handle_, name.constData()) < 0 ||
            snd_mixer_selem_register(handle_, nullptr, nullptr) < 0 || snd_mixer_load(handle_) < 0) {
            snd_mixer_close(handle_);
            handle_ = nullptr;
            return false;
        }
        for (const char* wanted : {"Master", "PCM"}) {
            snd_mixer_selem_id_t* sid = nullptr;
            snd_mixer_selem_id_alloca(&sid);
            snd_mixer_selem_id_set_index(sid, 0);
            snd_mixer_selem_id_set_name(sid, wanted);
            snd_mixer_elem_t* e = snd_mixer_find_selem(handle_, sid);
            if (e && snd_mixer_selem_has_playback_volume(e)) {
                elem_ = e;
                return true;
            }
        }
        snd_mixer_close(handle_);
        handle_ = nullptr;
        return false;
    }
    snd_mixer_t* handle_ = nullptr;
    snd_mixer_elem_t* elem_ = nullptr;
};

class AlsaWaveOut final : public WaveOut {
public:
    int leftLevel() override {
        Mixer m;
        snd_mixer_elem_t* e = m.element();
        if (!e)
            return -1;
        long lo = 0, hi = 0, v = 0;
        if (snd_mixer_selem_get_playback_volume_range(e, &lo, &hi) < 0 || hi <= lo)
            return -1;
        if (snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &v) < 0)
            return -1;
        return static_cast<int>(std::lround(double(v - lo) * 65535.0 / double(hi - lo)));
    }
    bool setLevel(int level) override {
        Mixer m;
        snd_mixer_elem_t* e = m.element();
        if (!e)
            return false;
        long lo = 0, hi = 0;
        if (snd_mixer_selem_get_playback_volume_range(e, &lo, &hi) < 0 || hi <= lo)
            return false;
        level = std::clamp(level, 0, 65535);
        // Round away from the present value, so a step smaller than one of the card's own
        // steps still moves the volume on a coarse mixer.
        long now = lo;
        snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &now);
        const double exact = double(lo) + double(level) * double(hi - lo) / 65535.0;
        long v = std::lround(exact);
        if (v == now && exact > double(now))
            v = static_cast<long>(std::ceil(exact));
        else if (v == now && exact < double(now))
            v = static_cast<long>(std::floor(exact));
        return snd_mixer_selem_set_playback_volume_all(e, std::clamp(v, lo, hi)) == 0;
    }
};

#else

class AlsaWaveOut final : public WaveOut {
public:
    int leftLevel() override { return -1; }
    bool setLevel(int) override { return false; }
};

#endif

} // namespace

std::unique_ptr<WaveOut> makeAlsaWaveOut() {
    return std::make_unique<AlsaWaveOut>();
}

} // namespace quillon
