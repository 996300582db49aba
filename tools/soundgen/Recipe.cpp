/*
 * Turns the text of a recipe into a Recipe and a list of error messages. Each line loses its
 * comment, is split at white space and is handed on by its first word to a method that fills in
 * the recipe. An error is recorded and reading goes on, so one run can report several mistakes. A
 * voice must come before its notes, which are looked up by name among the voices read so far,
 * while checks that need the whole recipe wait until the last line is in.
 */
#include "tools/soundgen/Recipe.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace soundgen {

namespace {

// Bounds that keep a typo from asking for an hour of sound or a million notes.
constexpr double kMaxSeconds = 60;
constexpr std::size_t kMaxNotes = 20000;
// The line itself is depth 0, so eight nested brackets are accepted and a ninth is refused, which
// bounds the recursion of group().
constexpr int kMaxGroupDepth = 8;

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The whole text must be a finite number: "1.5s" fails because strtod stops at the s, and "inf"
// and "nan" fail the last test. out may be overwritten even when the result is false.
bool number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// "R:D" pairs of the modulations.
bool pair(const std::string& text, double& a, double& b) {
    // Only the first colon splits, so "1:2:3" leaves "2:3" for the second number, which is
    // refused.
    std::size_t colon = text.find(':');
    return colon != std::string::npos && number(text.substr(0, colon), a) &&
           number(text.substr(colon + 1), b);
}

bool wave(const std::string& name, Wave& out) {
    static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},
                                                       {"triangle", Wave::Triangle},
                                                       {"square", Wave::Square},
                                                       {"saw", Wave::Saw},
                                                       {"noise", Wave::Noise}};
    auto it = kWaves.find(name);
    if (it == kWaves.end()) return false;
    out = it->second;
    return true;
}

// A pitch name or a number of Hz.
bool frequency(const std::string& text, double& out) {
    // Trying the number first is unambiguous, since a pitch name starts with a letter from A to G
    // and strtod cannot read that.
    if (number(text, out)) return out >= 1 && out <= 20000;
    out = pitchFrequency(text);
    return out > 0;
}

// Serves one text only: run() moves the result out at the end. The methods share out_, which they
// fill, and lineNo_, which error() puts in front of each message.
class Parser {
  public:
    Parsed run(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            // Blank and comment lines count too, so the numbers match those of a text editor.
            ++lineNo_;
            // Without a comment the position is the line's length, and erasing from there removes
            // nothing.
            line.erase(commentStart(line));
            std::vector<std::string> w = words(line);
            if (!w.empty()) statement(w);
        }
        finish();
        return std::move(out_);
    }

  private:
    // A comment starts with # at the start of a line or after a space (F#4 is a pitch).
    static std::size_t commentStart(const std::string& line) {
        // In "F#4 # tune" the first # follows an F and stays; the second follows a space and
        // starts the comment.
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return i;
        return line.size();
    }

    void error(const std::string& what) {
        out_.errors.push_back("line " + std::to_string(lineNo_) + ": " + what);
    }

    void statement(const std::vector<std::string>& w) {
        Recipe& r = out_.recipe;
        const std::string& head = w[0];
        // The word counts are part of the match, so a keyword with the wrong number of words, such
        // as "loop twice", ends up at the last branch as unreadable.
        if (head == "length" && w.size() == 2) {
            if (!number(w[1], r.length) || r.length <= 0 || r.length > kMaxSeconds)
                error("length must be a number of seconds above 0 and at most 60");
        } else if (head == "loop" && w.size() == 1) {
            r.loop = true;
        } else if (head == "seed" && w.size() == 2) {
            double s = 0;
            // The upper bound keeps the cast below within a 32-bit unsigned.
            if (!number(w[1], s) || s < 0 || s > 4e9 || s != std::floor(s))
                error("seed must be a whole number");
            else
                r.seed = static_cast<unsigned>(s);
        } else if (head == "music") {
            music(w);
        } else if (head == "layer" && w.size() >= 2) {
            layer(w);
        } else if (head == "voice" && w.size() >= 3) {
            voice(w);
        } else if (head.size() > 1 && head.back() == ':') {
            notes(head.substr(0, head.size() - 1), w);
        } else {
            error("cannot read \"" + head + "\"");
        }
    }

    void music(const std::vector<std::string>& w) {
        Recipe& r = out_.recipe;
        for (std::size_t i = 1; i < w.size(); ++i) {
            // A word without = becomes a key with an empty value, which number() refuses, so it
            // ends in the error branch.
            std::size_t eq = w[i].find('=');
            std::string key = w[i].substr(0, eq), value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
            double v = 0;
            if (key == "tempo" && number(value, v) && v >= 20 && v <= 300)
                r.tempo = v;
            else if (key == "beats" && number(value, v) && v > 0 && v <= 1000)
                r.beats = v;
            else
                error("music takes tempo=20..300 and beats=1..1000, not \"" + w[i] + "\"");
        }
        // Tempo 120 and 32 beats give 32 * 60 / 120 = 16 seconds. The test looks at the recipe and
        // not at this line, so the two settings may also stand on separate music lines. The result
        // replaces a length set earlier.
        if (r.tempo > 0 && r.beats > 0) {
            r.length = r.beats * 60 / r.tempo;
            if (r.length > kMaxSeconds) error("the music is longer than 60 s");
        }
    }

    // key=value settings shared by layers and voices; false when the key is not a voice's.
    bool voiceSetting(Voice& v, const std::string& key, const std::string& value) {
        // The result tells whether the key is known, not whether its value is good. A bad value is
        // reported here and still returns true, so that the caller does not add a second error
        // about an unknown setting.
        double n = 0, m = 0;
        auto need = [&](bool ok, const char* what) {
            if (!ok) error(key + " must be " + what + ", not \"" + value + "\"");
        };
        if (key == "gain") {
            need(number(value, n) && n >= 0 && n <= 4, "0..4");
            v.gain = n;
        } else if (key == "attack" || key == "decay" || key == "release") {
            need(number(value, n) && n >= 0 && n <= 10, "0..10 seconds");
            (key == "attack"  ? v.envelope.attack
             : key == "decay" ? v.envelope.decay
                              : v.envelope.release) = n;
        } else if (key == "sustain") {
            need(number(value, n) && n >= 0 && n <= 1, "0..1");
            v.envelope.sustain = n;
        } else if (key == "freq") {
            need(frequency(value, v.freq), "a pitch or 1..20000 Hz");
        } else if (key == "filter") {
            static const std::map<std::string, Filter> kFilters = {
                {"lowpass", Filter::Lowpass}, {"highpass", Filter::Highpass}, {"bandpass", Filter::Bandpass}};
            auto it = kFilters.find(value);
            need(it != kFilters.end(), "lowpass, highpass or bandpass");
            if (it != kFilters.end()) v.filter = it->second;
        } else if (key == "cutoff" || key == "sweep") {
            // A sweep of 0 is refused; to keep the cutoff still, the setting is left out and
            // cutoffTo stays at its default.
            need(number(value, n) && n >= 10 && n <= 20000, "10..20000 Hz");
            (key == "cutoff" ? v.cutoff : v.cutoffTo) = n;
        } else if (key == "q") {
            need(number(value, n) && n >= 0.1 && n <= 20, "0.1..20");
            v.q = n;
        } else if (key == "vibrato") {
            need(pair(value, n, m) && n >= 0 && n <= 50 && m >= 0 && m <= 12, "rate:semitones");
            v.vibratoRate = n, v.vibratoDepth = m;
        } else if (key == "tremolo") {
            need(pair(value, n, m) && n >= 0 && n <= 100 && m >= 0 && m <= 1, "rate:depth (0..1)");
            v.tremoloRate = n, v.tremoloDepth = m;
        } else if (key == "fm") {
            need(pair(value, n, m) && n > 0 && n <= 20 && m >= 0 && m <= 20, "ratio:index");
            v.fmRatio = n, v.fmIndex = m;
        } else if (key == "detune") {
            need(number(value, n) && n >= -100 && n <= 100, "-100..100 cents");
            v.detune = n;
        } else if (key == "punch") {
            need(pair(value, n, m) && n >= 1 && n <= 16 && m > 0 && m <= 1, "ratio:seconds");
            v.punch = n, v.punchTime = m;
        } else {
            return false;
        }
        return true;
    }

    static bool split(const std::string& word, std::string& key, std::string& value) {
        std::size_t eq = word.find('=');
        // "=3" has no key and is refused here, while "gain=" passes with an empty value that the
        // setting's own check then rejects.
        if (eq == std::string::npos || eq == 0) return false;
        key = word.substr(0, eq);
        value = word.substr(eq + 1);
        return true;
    }

    void layer(const std::vector<std::string>& w) {
        Layer l;
        l.line = lineNo_;
        if (!wave(w[1], l.voice.wave)) error("unknown wave \"" + w[1] + "\"");
        for (std::size_t i = 2; i < w.size(); ++i) {
            // The shared settings are tried first. The empty branch below means that
            // voiceSetting() took the key; what it declines is looked up among the layer's own
            // settings.
            std::string key, value;
            double n = 0;
            if (!split(w[i], key, value)) {
                error("expected key=value, not \"" + w[i] + "\"");
            } else if (voiceSetting(l.voice, key, value)) {
            } else if (key == "at" || key == "dur" || key == "every") {
                // Negative values are refused, so the -1 that means "to the end" comes only from
                // leaving dur out.
                if (!number(value, n) || n < 0 || n > kMaxSeconds) error(key + " must be 0..60 seconds");
                (key == "at" ? l.at : key == "dur" ? l.dur : l.every) = n;
            } else if (key == "to") {
                if (!frequency(value, l.to)) error("to must be a pitch or 1..20000 Hz");
            } else if (key == "repeat") {
                if (!number(value, n) || n < 1 || n > 1000 || n != std::floor(n))
                    error("repeat must be 1..1000");
                else
                    l.repeat = static_cast<int>(n);
            } else {
                error("a layer has no setting \"" + key + "\"");
            }
        }
        // Stored even after an error, so that finish() does not also complain that nothing sounds.
        out_.recipe.layers.push_back(l);
    }

    void voice(const std::vector<std::string>& w) {
        Part p;
        p.name = w[1];
        p.line = lineNo_;
        if (!wave(w[2], p.voice.wave)) error("unknown wave \"" + w[2] + "\"");
        for (std::size_t i = 3; i < w.size(); ++i) {
            std::string key, value;
            if (!split(w[i], key, value))
                error("expected key=value, not \"" + w[i] + "\"");
            else if (!voiceSetting(p.voice, key, value))
                error("a voice has no setting \"" + key + "\"");
        }
        for (const Part& other : out_.recipe.parts)
            if (other.name == p.name) error("voice \"" + p.name + "\" is already there");
        out_.recipe.parts.push_back(p);
    }

    // Tokens of a notes line: pitches (C4, F#5, Bb3, x for the voice's own pitch) joined by + for
    // a chord, - for a rest, each with an optional :beats; [ ... ]*N repeats; | is a bar line for
    // the reader.
    void notes(const std::string& name, const std::vector<std::string>& w) {
        // The pointer stays valid because nothing is added to parts while this method runs.
        Part* part = nullptr;
        for (Part& p : out_.recipe.parts)
            if (p.name == name) part = &p;
        if (!part) {
            error("notes for voice \"" + name + "\", which is not there");
            return;
        }
        // The first word is the voice's name with its colon, not a note.
        std::vector<std::string> tokens(w.begin() + 1, w.end());
        std::size_t at = 0;
        std::vector<Note> played = group(tokens, at, 0);
        if (at < tokens.size()) error("a ] without its [");
        for (Note& n : played) {
            if (part->notes.size() >= kMaxNotes) {
                error("too many notes");
                return;
            }
            // The end is kept in the part, so a further notes line for the same voice carries on
            // where the last one stopped. Starting at 0, "C4:2 - E4" puts C4 at beat 0, lets the
            // rest fill beat 2 and puts E4 at beat 3, leaving the end at 4.
            double start = part->end;
            part->end += n.beats;
            if (n.freqs.empty()) continue;  // a rest
            // The negative marker from token() stands alone in its note, since x is not accepted
            // inside a chord.
            if (n.freqs.size() == 1 && n.freqs[0] < 0) n.freqs[0] = part->voice.freq;
            n.beat = start;
            part->notes.push_back(n);
        }
    }

    // Reads tokens from at up to the closing bracket of this level or the end of the line, and
    // returns the notes in order with their lengths but without start beats, which notes()
    // assigns. Because at is shared by reference, each level goes on where the inner one stopped.
    // "[ C4 D4:2 ]*3" yields six notes that last 9 beats. Brackets must be words of their own:
    // "[C4" would be read as a pitch and refused.
    std::vector<Note> group(const std::vector<std::string>& tokens, std::size_t& at, int depth) {
        std::vector<Note> out;
        while (at < tokens.size()) {
            const std::string& t = tokens[at];
            if (t == "|") {
                ++at;
            } else if (t == "[") {
                ++at;
                if (depth >= kMaxGroupDepth) {
                    error("groups nest too deep");
                    // Moving to the end of the tokens stops the enclosing levels as well.
                    at = tokens.size();
                    return out;
                }
                std::vector<Note> inner = group(tokens, at, depth + 1);
                int times = 1;
                if (at >= tokens.size()) {
                    error("a [ without its ]");
                } else {
                    // The inner call stopped at the closing word without taking it, because the
                    // repeat count is attached to it. It is taken here, so this level continues
                    // behind the group.
                    const std::string& close = tokens[at++];
                    double n = 1;
                    if (close.size() > 2 && close.compare(0, 2, "]*") == 0 &&
                        (!number(close.substr(2), n) || n < 1 || n > 64 || n != std::floor(n)))
                        error("a group repeats 1..64 times, not \"" + close + "\"");
                    else if (close.size() > 2)
                        times = static_cast<int>(n);
                    else if (close != "]")
                        error("cannot read \"" + close + "\"");
                }
                // Counts multiply when groups nest, two levels of 64 already making 4096 copies,
                // so the size is tested before each copy and copying stops before the list would
                // pass kMaxNotes.
                for (int i = 0; i < times && out.size() + inner.size() <= kMaxNotes; ++i)
                    out.insert(out.end(), inner.begin(), inner.end());
            } else if (t[0] == ']') {
                if (depth == 0) ++at, error("a ] without its [");
                return out;
            } else {
                // A token that cannot be read is reported and left out, and reading goes on with
                // the next one.
                Note n;
                if (token(tokens[at++], n)) out.push_back(n);
            }
            if (out.size() > kMaxNotes) {
                error("too many notes");
                at = tokens.size();
            }
        }
        return out;
    }

    // The length after the colon holds for the whole chord: "C4+E4:2" gives two frequencies and 2
    // beats. Without a colon the note keeps its default of 1 beat.
    bool token(const std::string& t, Note& n) {
        std::string pitches = t;
        if (std::size_t colon = t.find(':'); colon != std::string::npos) {
            pitches = t.substr(0, colon);
            if (!number(t.substr(colon + 1), n.beats) || n.beats <= 0 || n.beats > 64) {
                error("a note lasts 0..64 beats, not \"" + t + "\"");
                return false;
            }
        }
        // A rest succeeds with no frequencies, so its beats still move the voice forward.
        if (pitches == "-") return true;
        if (pitches == "x") {
            n.freqs.push_back(-1);  // the voice's own pitch, filled in by the caller
            return true;
        }
        std::size_t start = 0;
        // The <= lets a trailing plus be noticed: in "C4+" the second piece starts at the end of
        // the text, is empty and is reported as no pitch.
        while (start <= pitches.size()) {
            std::size_t plus = pitches.find('+', start);
            std::string one =
                pitches.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
            double f = pitchFrequency(one);
            if (f <= 0) {
                error("\"" + one + "\" is not a pitch");
                return false;
            }
            n.freqs.push_back(f);
            if (plus == std::string::npos) break;
            start = plus + 1;
        }
        return true;
    }

    void finish() {
        Recipe& r = out_.recipe;
        lineNo_ = 0;
        if (r.length <= 0) error("no length (a length line, or music with tempo and beats)");
        if (r.isMusic() && !r.layers.empty()) error("music has voices, not layers");
        if (!r.isMusic() && !r.parts.empty()) error("voices and notes belong to music");
        if (r.layers.empty() && r.parts.empty()) error("nothing sounds: no layer and no voice");
        for (const Layer& l : r.layers)
            if (l.at >= r.length)
                error("the layer of line " + std::to_string(l.line) + " starts after the end");
        for (const Part& p : r.parts) {
            // The small margin absorbs rounding: three notes of 0.1 beats add up to slightly more
            // than 0.3. A voice shorter than the music is accepted.
            if (p.end > r.beats + 1e-9) {
                // Points the message at the line that declares the voice, not at its notes.
                lineNo_ = p.line;
                // A stream prints 4.5 as "4.5", where std::to_string would give "4.500000".
                std::ostringstream what;
                what << "voice \"" << p.name << "\" has " << p.end << " beats, more than the music's "
                     << r.beats;
                error(what.str());
            }
        }
    }

    Parsed out_;
    int lineNo_ = 0;
};

}  // namespace

double pitchFrequency(const std::string& name) {
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name.size() > 3) return 0;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone, ++i;
    } else if (name[i] == 'b') {
        --semitone, ++i;
    }
    // The digit must be the last character, which refuses "C44". For "F#" the index is already
    // past the end, so the first test fails and no digit is looked for.
    if (i != name.size() - 1 || !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    int octave = name[i] - '0';
    // Semitones from A4, which lies 9 above C4. F#3 gives (3 - 4) * 12 + 6 - 9 = -15, about 185
    // Hz. Cb4 gives -10, the same as B3, so a flat may cross into the octave below.
    int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

Parsed parseRecipe(const std::string& text) {
    return Parser().run(text);
}

}  // namespace soundgen
