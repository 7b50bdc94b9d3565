// `wildfang run` roots `audio.volume` and `audio.paused`, and the members
// `playing`, `plays`, `lastClip` and `lastVolumeScale` of an audio source.
#include "engine/Audio.h"
#include "engine/Runner.h"

namespace engine {

namespace {

// Sets only the getter, so OUT receives no setter for these members. Each getter captures a handle
// and gives an empty Value once the source is destroyed. An unknown member returns false and
// leaves OUT as it was.
bool sourceMember(Component& c, const std::string& member, runner::Place& out) {
    Handle<AudioSource> h(static_cast<AudioSource*>(&c));
    if (member == "playing") {
        out.get = [h] { return h ? Value::Bool(h->isPlaying()) : Value{}; };
    } else if (member == "plays") {
        out.get = [h] { return h ? Value::Int(h->oneShotPlays()) : Value{}; };
    } else if (member == "lastClip") {
        out.get = [h] {
            // A source without a last clip name gives an empty Value, not a clip name with no
            // text.
            if (!h || h->lastClip().empty()) return Value{};
            return Value::ClipName(h->lastClip());
        };
    } else if (member == "lastVolumeScale") {
        out.get = [h] { return h ? Value::Float(h->lastVolumeScale()) : Value{}; };
    } else {
        return false;
    }
    return true;
}

}  // namespace

WF_RUNNER_EXTENSION(registerAudio) {
    runner::RegisterRoot("audio.volume",
                         {[] { return Value::Float(AudioListener::volume()); },
                          [](const Value& v) -> std::string {
                              // Only the type is checked here. SetVolume clamps the number, so 1.5
                              // is accepted and stored as 1, and -1 as 0.
                              if (!v.isNumber()) return "audio.volume takes a number from 0 to 1";
                              AudioListener::SetVolume(static_cast<float>(v.asNumber()));
                              return {};
                          }});
    runner::RegisterRoot("audio.paused", {[] { return Value::Bool(AudioListener::pause()); },
                                          [](const Value& v) -> std::string {
                                              if (!v.isNumber())
                                                  return "audio.paused takes true or false";
                                              // Any number other than 0 pauses. The flag belongs
                                              // to the current world's audio module, so it holds
                                              // for all its sources except those that ignore the
                                              // pause.
                                              AudioListener::SetPause(v.asNumber() != 0);
                                              return {};
                                          }});
    runner::RegisterMember(AudioSource::StaticClass(), sourceMember);
}

}  // namespace engine
