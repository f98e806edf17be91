// zuva._zuva: the library's C interface for Python.  The friendly classes
// (Result, Charset, Surface, Language) are written in Python over these
// plain functions; what has to be fast or safe is here: analysing a buffer
// without copying it and without the GIL, an analyser per thread and
// language, and arguments checked so that the library never meets a broken
// precondition.
#include <fcntl.h>
#include <poll.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zuva.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

// ------------------------------------------------------------------
// Texts handed to the library: no embedded NUL, which would cut them.

// The UTF-8 of a str; nullopt for one with a lone surrogate, which UTF-8
// cannot hold.
std::optional<std::string> utf8_text(const py::handle &text) {
  Py_ssize_t size = 0;
  const char *bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (bytes == nullptr) {
    PyErr_Clear();
    return std::nullopt;
  }
  return std::string(bytes, static_cast<std::size_t>(size));
}

std::string c_text(const py::handle &text, const char *what) {
  if (!PyUnicode_Check(text.ptr())) {
    throw py::type_error(std::string(what) + " must be str, not " + Py_TYPE(text.ptr())->tp_name);
  }
  const std::optional<std::string> value = utf8_text(text);
  if (!value) throw py::value_error(std::string(what) + " contains a lone surrogate, which no name has");
  if (value->find('\0') != std::string::npos) throw py::value_error(std::string(what) + " contains a NUL");
  return *value;
}

// ------------------------------------------------------------------
// Languages, as the library lists them; "__" (multibyte only) is last.

const std::vector<std::string> &language_codes() {
  static const std::vector<std::string> codes = [] {
    uint32_t n = 0;
    const char **list = zuva_get_languages(&n);
    std::vector<std::string> result(list, list + n);
    std::free(static_cast<void *>(list));
    return result;
  }();
  return codes;
}

// The language that asks the library to decide the language itself.
constexpr const char *AUTO_LANGUAGE = "auto";

// The analysers' languages: the library's codes, then "auto".
std::size_t analyser_languages() { return language_codes().size() + 1; }

const char *analyser_language_code(std::size_t index) {
  return index < language_codes().size() ? language_codes()[index].c_str() : AUTO_LANGUAGE;
}

// What ends the language code in a locale name ("ru_RU.UTF-8") or a
// language tag ("ru-RU").
constexpr const char *LANGUAGE_CODE_END = "_.@-";

std::string ascii_lower_case(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The code of a language as people write it, as the zuva command takes it
// with -L: a code in any case ("RU"), followed or not by a territory and a
// charset ("ru_RU.UTF-8", "ru-RU"), or the English name ("Russian"); "auto"
// in any case.  nullopt for what names no language.
std::optional<std::string> language_code(const std::string &written) {
  const std::string lower = ascii_lower_case(written);
  const std::vector<std::string> &codes = language_codes();
  if (lower == AUTO_LANGUAGE || std::find(codes.begin(), codes.end(), lower) != codes.end()) return lower;
  // The multibyte-only pseudo-language is last: a cut name never means it.
  const std::string cut = lower.substr(0, lower.find_first_of(LANGUAGE_CODE_END));
  if (std::find(codes.begin(), codes.end() - 1, cut) != codes.end() - 1) return cut;
  for (const std::string &code : codes) {
    if (ascii_lower_case(zuva_language_english_name(code.c_str())) == lower) return code;
  }
  return std::nullopt;
}

std::size_t language_index(const py::handle &language) {
  const std::string written = c_text(language, "language");
  const std::vector<std::string> &codes = language_codes();
  const std::optional<std::string> code = language_code(written);
  if (code == AUTO_LANGUAGE) return codes.size();
  if (code) return static_cast<std::size_t>(std::find(codes.begin(), codes.end(), *code) - codes.begin());
  std::string known;
  for (const std::string &c : codes) known += " " + c;
  throw py::value_error("unknown language '" + written + "' (known:" + known + ", or " + AUTO_LANGUAGE +
                        "; also as ru_RU.UTF-8, RU or Russian)");
}

// ------------------------------------------------------------------
// Analysis options: the boolean ones by name, and the two numbers.

struct FlagOption {
  const char *name;
  void (*set)(ZuvaAnalyserState *, int32_t);
  int32_t (*get)(ZuvaAnalyserState *);
};

constexpr FlagOption FLAG_OPTIONS[] = {
    {"multibyte", zuva_set_multibyte, zuva_get_multibyte},
    {"interpreted_surfaces", zuva_set_interpreted_surfaces, zuva_get_interpreted_surfaces},
    {"ambiguity", zuva_set_ambiguity, zuva_get_ambiguity},
    {"filtering", zuva_set_filtering, zuva_get_filtering},
    {"garbage_test", zuva_set_garbage_test, zuva_get_garbage_test},
    {"termination_strictness", zuva_set_termination_strictness, zuva_get_termination_strictness},
};
constexpr const char *SIGNIFICANT = "significant";
constexpr const char *THRESHOLD = "threshold";

struct Options {
  std::array<int32_t, std::size(FLAG_OPTIONS)> flags{};
  int32_t refined = 0;
  uint32_t significant = 0;
  double threshold = 0;
  bool operator==(const Options &) const = default;
};

Options read_options(ZuvaAnalyserState *analyser) {
  Options options;
  for (std::size_t i = 0; i < options.flags.size(); i++) options.flags[i] = FLAG_OPTIONS[i].get(analyser);
  options.refined = zuva_get_refined(analyser);
  options.significant = zuva_get_significant(analyser);
  options.threshold = zuva_get_threshold(analyser);
  return options;
}

bool is_int(const py::handle &value) { return PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr()); }

int32_t parse_flag(const py::handle &value, const char *name) {
  if (!PyLong_Check(value.ptr())) {
    throw py::type_error(std::string(name) + " must be bool, not " + Py_TYPE(value.ptr())->tp_name);
  }
  return PyObject_IsTrue(value.ptr()) ? 1 : 0;
}

uint32_t parse_significant(const py::handle &value) {
  if (!is_int(value)) throw py::type_error(std::string(SIGNIFICANT) + " must be int");
  int overflow = 0;
  const long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow != 0 || n < 0 || n > std::numeric_limits<uint32_t>::max()) {
    throw py::value_error(std::string(SIGNIFICANT) + " must be between 1 and 4294967295");
  }
  return static_cast<uint32_t>(n);
}

// What the library takes for a threshold, and more: an infinite one is a
// ratio that no rating reaches, so every 8-bit sample would come out as
// "No clear winner", and the command refuses it too.
constexpr const char *THRESHOLD_RANGE = "threshold must be a finite number, at least 1.0";

// A float, or an int as the float nearest it: an infinity of its sign for
// an int beyond the floats, whose conversion fails.
double real_number(const py::handle &value) {
  const double number = PyFloat_AsDouble(value.ptr());
  if (number == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    const bool negative = value < py::int_(0);
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return number;
}

bool is_real(const py::handle &value) { return is_int(value) || PyFloat_Check(value.ptr()); }

double parse_threshold(const py::handle &value) {
  if (!is_real(value)) {
    throw py::type_error(std::string(THRESHOLD) + " must be float, not " + Py_TYPE(value.ptr())->tp_name);
  }
  const double threshold = real_number(value);
  if (!std::isfinite(threshold)) throw py::value_error(THRESHOLD_RANGE);
  return threshold;
}

// The defaults, overlaid with what the caller asked for.
Options requested_options(const Options &defaults, const py::handle &refined, const py::dict &asked) {
  Options options = defaults;
  options.refined = parse_flag(refined, "refined");
  for (const auto &[key, value] : asked) {
    // Keywords are str, but may hold a lone surrogate, which no option has.
    const std::string name = utf8_text(key).value_or("");
    bool known = false;
    for (std::size_t i = 0; i < options.flags.size() && !known; i++) {
      if (name == FLAG_OPTIONS[i].name) {
        options.flags[i] = parse_flag(value, FLAG_OPTIONS[i].name);
        known = true;
      }
    }
    if (known) continue;
    if (name == SIGNIFICANT) {
      options.significant = parse_significant(value);
    } else if (name == THRESHOLD) {
      options.threshold = parse_threshold(value);
    } else {
      throw py::type_error("unexpected keyword argument " + std::string(py::repr(key)));
    }
  }
  return options;
}

// ------------------------------------------------------------------
// One analyser per thread and language, made on first use: an analyser
// belongs to one thread, and a fresh one for each call would cost more
// than a short analysis.

struct AnalyserFree {
  void operator()(ZuvaAnalyserState *analyser) const { zuva_analyser_free(analyser); }
};

struct Analyser {
  std::unique_ptr<ZuvaAnalyserState, AnalyserFree> state;
  std::size_t language = 0;  // index of analyser_language_code()
  Options defaults;
  Options applied;
};

Analyser &thread_analyser(std::size_t language) {
  thread_local std::vector<Analyser> analysers(analyser_languages());
  Analyser &analyser = analysers[language];
  if (!analyser.state) {
    analyser.state.reset(zuva_analyser_alloc(analyser_language_code(language)));
    if (!analyser.state)
      throw std::runtime_error(std::string("the library refused its own language ") +
                               analyser_language_code(language));
    analyser.language = language;
    analyser.defaults = analyser.applied = read_options(analyser.state.get());
  }
  return analyser;
}

// Sets what differs from the options in force; a value that the library
// refuses is a ValueError, the analyser keeping what it had.
void apply_options(Analyser &analyser, const Options &options) {
  if (options == analyser.applied) return;
  ZuvaAnalyserState *state = analyser.state.get();
  for (std::size_t i = 0; i < options.flags.size(); i++) FLAG_OPTIONS[i].set(state, options.flags[i]);
  zuva_set_refined(state, options.refined);
  const bool refused = zuva_set_significant(state, options.significant) != ZUVA_EOK ||
                       zuva_set_threshold(state, options.threshold) != ZUVA_EOK;
  analyser.applied = read_options(state);
  if (refused) {
    throw py::value_error(options.significant == analyser.applied.significant
                              ? std::string(THRESHOLD_RANGE)
                              : std::string(SIGNIFICANT) + " must be between 1 and 4294967295");
  }
}

Analyser &prepared_analyser(const py::handle &language, const py::handle &refined, const py::dict &options) {
  Analyser &analyser = thread_analyser(language_index(language));
  apply_options(analyser, requested_options(analyser.defaults, refined, options));
  return analyser;
}

// ------------------------------------------------------------------
// Samples: any C-contiguous buffer, held (not copied) while the library
// reads it.

constexpr const char *TOO_BIG = "a sample is at most 4 GiB - 1 bytes";
// What an empty sample points at: the library takes no null buffer.
constexpr unsigned char NOTHING = 0;

class Sample {
 public:
  explicit Sample(const py::handle &object) {
    if (PyUnicode_Check(object.ptr())) throw py::type_error("data must be a bytes-like object, not str");
    if (PyObject_GetBuffer(object.ptr(), &view_, PyBUF_SIMPLE) != 0) throw py::error_already_set();
    if (static_cast<std::size_t>(view_.len) > std::numeric_limits<uint32_t>::max()) {
      PyBuffer_Release(&view_);
      throw py::value_error(TOO_BIG);
    }
  }
  Sample(const Sample &) = delete;
  Sample &operator=(const Sample &) = delete;
  ~Sample() { PyBuffer_Release(&view_); }

  // A non-null pointer even for an empty buffer, as the library wants.
  const unsigned char *data() const {
    return view_.len > 0 ? static_cast<const unsigned char *>(view_.buf) : &NOTHING;
  }
  uint32_t size() const { return static_cast<uint32_t>(view_.len); }

 private:
  Py_buffer view_{};
};

py::object optional_code(const char *code) {
  if (code == nullptr) return py::none();
  return py::str(code);
}

// The language the answer is for: the analyser's, or the one that an
// "auto" analyser decided on (None where it decided none).
py::object answered_language(const ZuvaAnalyserState *state, std::size_t language) {
  if (language < language_codes().size()) return py::str(language_codes()[language]);
  return optional_code(zuva_get_detected_language(state));
}

// (charset, surface, confidence, language) of each candidate, best first.
py::tuple candidates(const ZuvaAnalyserState *state) {
  constexpr uint32_t ROOM = 16;  // most lists are shorter: asked for again only when longer
  std::vector<ZuvaCandidate> found(ROOM);
  const uint32_t n = zuva_get_candidates(state, found.data(), ROOM);
  if (n > ROOM) {
    found.resize(n);
    zuva_get_candidates(state, found.data(), n);
  }
  py::tuple list(n);
  for (uint32_t i = 0; i < n; i++) {
    const ZuvaCandidate &c = found[i];
    list[i] = py::make_tuple(c.charset, c.surface, c.confidence, optional_code(c.language));
  }
  return list;
}

// charset, surface, error code, size, language, candidates (None unless
// asked for: the library works them out when asked, which costs more than
// a short analysis), whether the sample was only a prefix of its file:
// what Result is made of.
py::tuple answer(ZuvaEncoding encoding, const Analyser &analyser, uint32_t size, bool with_candidates,
                 bool truncated = false) {
  ZuvaAnalyserState *state = analyser.state.get();
  return py::make_tuple(encoding.charset, encoding.surface, zuva_errno(state), size,
                        answered_language(state, analyser.language),
                        with_candidates ? py::object(candidates(state)) : py::object(py::none()), truncated);
}

ZuvaEncoding analyse(ZuvaAnalyserState *state, const unsigned char *data, uint32_t size) {
  py::gil_scoped_release unlocked;
  return zuva_analyse_const(state, data, size);
}

// The confidence of the answer, as zuva.Result gives it: the first
// candidate's; NaN without an answer.
double answer_confidence(const ZuvaAnalyserState *state, int32_t charset) {
  ZuvaCandidate best{};
  if (charset == ZUVA_CS_UNKNOWN || zuva_get_candidates(state, &best, 1) == 0) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return best.confidence;
}

py::tuple detect(const py::handle &data, const py::handle &language, const py::handle &refined,
                 const py::handle &with_candidates, const py::dict &options) {
  Sample sample(data);
  const bool listed = parse_flag(with_candidates, "candidates") != 0;
  const Analyser &analyser = prepared_analyser(language, refined, options);
  return answer(analyse(analyser.state.get(), sample.data(), sample.size()), analyser, sample.size(), listed);
}

// ------------------------------------------------------------------
// Analysis and conversion to UTF-8 in one call.

constexpr const char *STRICT = "strict";
constexpr const char *REPLACE = "replace";

uint32_t convert_flags(const py::handle &errors, const py::handle &lf, const py::handle &keep_bom) {
  const std::string handling = c_text(errors, "errors");
  if (handling != STRICT && handling != REPLACE) {
    throw py::value_error("errors must be '" + std::string(STRICT) + "' or '" + REPLACE + "', not '" +
                          handling + "'");
  }
  uint32_t flags = 0;
  if (handling == REPLACE) flags |= ZUVA_CONVERT_REPLACE;
  if (parse_flag(lf, "lf")) flags |= ZUVA_CONVERT_LF;
  if (parse_flag(keep_bom, "keep_bom")) flags |= ZUVA_CONVERT_KEEP_BOM;
  return flags;
}

struct Utf8Free {
  void operator()(unsigned char *text) const { std::free(text); }
};

constexpr const char *MIN_CONFIDENCE = "min_confidence";

// A confidence from 0 to 1; 0 takes every answer.
double parse_min_confidence(const py::handle &value) {
  if (!is_real(value)) {
    throw py::type_error(std::string(MIN_CONFIDENCE) + " must be float, not " +
                         Py_TYPE(value.ptr())->tp_name);
  }
  const double confidence = real_number(value);
  if (!(confidence >= 0 && confidence <= 1)) {  // NaN too
    throw py::value_error(std::string(MIN_CONFIDENCE) + " must be from 0 to 1");
  }
  return confidence;
}

// (outcome, text or None, the answer as detect gives it, offset of the
// first byte that did not convert, whether the answer was refused as
// weak).  A weak answer has its candidates, which say how weak, and no
// text.
py::tuple decode(const py::handle &data, const py::handle &language, const py::handle &refined,
                 const py::dict &options, const py::handle &errors, const py::handle &lf,
                 const py::handle &keep_bom, const py::handle &min_confidence) {
  Sample sample(data);
  const uint32_t flags = convert_flags(errors, lf, keep_bom);
  const double least = parse_min_confidence(min_confidence);
  const Analyser &analyser = prepared_analyser(language, refined, options);
  ZuvaAnalyserState *state = analyser.state.get();
  ZuvaEncoding encoding{};
  unsigned char *out = nullptr;
  uint32_t out_size = 0, offset = 0;
  ZuvaConvertError outcome;
  bool weak = false;
  {
    py::gil_scoped_release unlocked;
    outcome = zuva_analyse_and_convert_to_utf8(state, sample.data(), sample.size(), flags, &encoding, &out,
                                               &out_size, &offset);
    // Asked only when needed: the confidence costs more than a short analysis.
    weak = outcome == ZUVA_CONVERT_OK && least > 0 && !(answer_confidence(state, encoding.charset) >= least);
  }
  const std::unique_ptr<unsigned char, Utf8Free> owned(out);
  py::object text = py::none();
  if (outcome == ZUVA_CONVERT_OK && !weak) {
    PyObject *decoded = PyUnicode_DecodeUTF8(reinterpret_cast<const char *>(out), out_size, STRICT);
    if (decoded == nullptr) throw py::error_already_set();
    text = py::reinterpret_steal<py::object>(decoded);
  }
  return py::make_tuple(outcome, text, answer(encoding, analyser, sample.size(), weak), offset, weak);
}

// ------------------------------------------------------------------
// Files, read without the GIL into a buffer that the thread keeps, as the
// zuva command reads them: a regular file whole (its first 4 GiB - 1 bytes
// at most, all that the library analyses at once), a pipe, terminal or
// device, which may never end, up to a smaller limit.  None of them keeps
// the reader waiting for its next bytes longer than a timeout: a pipe
// without a writer would keep it for ever.

// The most the library analyses at once: its sizes are 32-bit.
constexpr uint32_t SIZE_LIMIT = std::numeric_limits<uint32_t>::max();
// What is read of an input with no end that the reader can know of: enough
// text for a sure answer, little enough to be read in a moment.
constexpr uint32_t STREAM_LIMIT = 64u << 20;

constexpr const char *READ_LIMIT = "read_limit";
constexpr const char *READ_TIMEOUT = "read_timeout";

struct ReadSettings {
  uint32_t regular_file_limit = SIZE_LIMIT;
  uint32_t stream_limit = STREAM_LIMIT;
  // Seconds that a pipe or device may keep the reader waiting for its next
  // bytes; infinity: as long as it takes.
  double timeout = std::numeric_limits<double>::infinity();
};

// None keeps the defaults; a size beyond what the library analyses at
// once means that much.
void parse_read_limit(const py::handle &value, ReadSettings &settings) {
  if (value.is_none()) return;
  if (!is_int(value)) {
    throw py::type_error(std::string(READ_LIMIT) + " must be int or None, not " +
                         Py_TYPE(value.ptr())->tp_name);
  }
  int overflow = 0;
  const long long bytes = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow < 0 || (overflow == 0 && bytes < 1)) {
    throw py::value_error(std::string(READ_LIMIT) + " must be at least 1 byte");
  }
  const bool beyond = overflow > 0 || static_cast<unsigned long long>(bytes) > SIZE_LIMIT;
  settings.regular_file_limit = settings.stream_limit = beyond ? SIZE_LIMIT : static_cast<uint32_t>(bytes);
}

// None waits as long as it takes, as an infinite number does.
void parse_read_timeout(const py::handle &value, ReadSettings &settings) {
  if (value.is_none()) return;
  if (!is_real(value)) {
    throw py::type_error(std::string(READ_TIMEOUT) + " must be a number of seconds or None, not " +
                         Py_TYPE(value.ptr())->tp_name);
  }
  const double seconds = real_number(value);
  if (!(seconds >= 0)) {  // NaN too
    throw py::value_error(std::string(READ_TIMEOUT) + " must be at least 0 seconds, or None");
  }
  settings.timeout = seconds;
}

ReadSettings read_settings(const py::handle &read_limit, const py::handle &read_timeout) {
  ReadSettings settings;
  parse_read_limit(read_limit, settings);
  parse_read_timeout(read_timeout, settings);
  return settings;
}

// "0.25": the shortest text that reads back as `value`.
std::string number_text(double value) {
  char text[32];
  const std::to_chars_result written = std::to_chars(std::begin(text), std::end(text), value);
  return std::string(text, written.ptr);
}

// Why a file that sent nothing in time has no answer.
std::string timeout_reason(double seconds) {
  return "nothing came to read within " + number_text(seconds) + " s (a pipe without a writer?)";
}

// Room for a file's bytes, kept by the thread from one file to the next
// unless it grew large; never initialised, as read() fills it.
class FileBuffer {
 public:
  unsigned char *room(std::size_t size) {
    if (size > capacity_) {
      bytes_ = std::make_unique_for_overwrite<unsigned char[]>(size);
      capacity_ = size;
    }
    return bytes_.get();
  }
  // Never null once room() was asked for, as read_file() always does.
  const unsigned char *data() const { return bytes_.get(); }
  void release_if_large() {
    constexpr std::size_t KEPT_CAPACITY = 16 * 1024 * 1024;
    if (capacity_ > KEPT_CAPACITY) *this = FileBuffer();
  }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
  std::size_t capacity_ = 0;
};

struct FileRead {
  // errno, 0 on success; ETIMEDOUT when nothing came within the timeout,
  // EINTR only when a signal's Python handler raised (its exception is
  // set): the system's own EINTR is retried.
  int error = 0;
  // Only a prefix was read: the file went on past the limit, or a stream
  // had not ended when the timeout stopped the waiting.
  bool truncated = false;
  std::size_t size = 0;
};

// Whether a signal's Python handler raised (KeyboardInterrupt for Ctrl-C),
// leaving its exception set for the caller to throw.  Only the main thread
// runs the handlers; elsewhere this is always false.
bool signal_handler_raised() {
  py::gil_scoped_acquire held;
  return PyErr_CheckSignals() != 0;
}

enum class Waited { READY, TIMED_OUT, FAILED, INTERRUPTED };

// Waits until `fd` has bytes or its end, at most `seconds`.
Waited wait_readable(int fd, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  const auto left = [&] {
    return seconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  pollfd watched{fd, POLLIN, 0};
  for (;;) {
    // Infinity, or more than poll() takes, waits in turns.
    const double wait = std::ceil(std::max(0.0, left()) * 1000);
    const int ready = poll(&watched, 1, static_cast<int>(std::min(wait, double{INT_MAX})));
    if (ready > 0) return Waited::READY;
    if (ready < 0 && errno != EINTR) return Waited::FAILED;
    if (ready < 0 && signal_handler_raised()) return Waited::INTERRUPTED;
    if (ready == 0 && left() <= 0) return Waited::TIMED_OUT;
  }
}

// A file open for reading.  A stream is open without blocking, as open()
// would wait for a pipe's writer, and is waited on before each read, as a
// read of a pipe that has no writer yet tells its end at once.
struct OpenFile {
  int fd;
  bool stream;
  double timeout;
};

// read() of up to `count` bytes, after waiting for them on a stream: the
// number read, 0 at the end, or -1 with errno set (ETIMEDOUT when the
// timeout passed, EINTR for an interruption).
ssize_t read_some(const OpenFile &file, unsigned char *into, std::size_t count) {
  for (;;) {
    if (file.stream) {
      const Waited waited = wait_readable(file.fd, file.timeout);
      if (waited == Waited::TIMED_OUT) errno = ETIMEDOUT;
      if (waited == Waited::INTERRUPTED) errno = EINTR;
      if (waited != Waited::READY) return -1;
    }
    const ssize_t got = read(file.fd, into, count);
    if (got >= 0) return got;
    if (errno != EINTR && !(errno == EAGAIN && file.stream)) return -1;
  }
}

// Whether anything follows the bytes read, for a file read up to its
// limit; an error leaves `read.error` set.
void probe_past_limit(const OpenFile &file, FileRead &read) {
  unsigned char probe = 0;
  const ssize_t got = read_some(file, &probe, 1);
  if (got < 0 && errno == ETIMEDOUT) {
    read.truncated = true;  // not ended
  } else if (got < 0) {
    read.error = errno;
  } else {
    read.truncated = got > 0;
  }
}

// Reads until the end, the limit or the timeout; a regular file's end may
// come before or after the size that fstat() told (a file that changes).
FileRead read_open_file(int fd, const ReadSettings &settings, FileBuffer &buffer) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return {errno};
  if (S_ISDIR(info.st_mode)) return {EISDIR};
  // Files that say they are empty may still have content (those of /proc):
  // they are read like a pipe.
  const bool regular = S_ISREG(info.st_mode) && info.st_size > 0;
  const OpenFile file{fd, !regular, settings.timeout};
  const std::size_t limit = regular ? settings.regular_file_limit : settings.stream_limit;
  const std::size_t size_told = regular ? static_cast<std::size_t>(info.st_size) : 0;
  constexpr std::size_t CHUNK = 64 * 1024;
  std::size_t room = std::min(limit, std::max(CHUNK, size_told + 1));
  unsigned char *bytes = buffer.room(room);
  FileRead result;
  for (;;) {
    if (result.size == limit) {
      probe_past_limit(file, result);
      break;
    }
    if (result.size == room) {
      FileBuffer larger;
      room = std::min(limit, room * 2);
      unsigned char *moved = larger.room(room);
      std::copy_n(bytes, result.size, moved);
      buffer = std::move(larger);
      bytes = moved;
    }
    const std::size_t wanted = room - result.size;
    const ssize_t got = read_some(file, bytes + result.size, wanted);
    if (got < 0 && errno == ETIMEDOUT && result.size > 0) {
      result.truncated = true;  // what came before the stream stalled
      break;
    }
    if (got < 0) {
      result.error = errno;
      break;
    }
    if (got == 0) break;
    result.size += static_cast<std::size_t>(got);
    // A regular file read as far as fstat() told ends where a read falls
    // short, which spares the read that would return nothing.
    if (regular && static_cast<std::size_t>(got) < wanted && result.size >= size_told) break;
  }
  return result;
}

// Called without the GIL.
FileRead read_file(const std::string &path, const ReadSettings &settings, FileBuffer &buffer) {
  int fd = -1;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {errno};
  const FileRead result = read_open_file(fd, settings, buffer);
  close(fd);
  return result;
}

FileRead read_file_unlocked(const std::string &path, const ReadSettings &settings, FileBuffer &buffer) {
  py::gil_scoped_release unlocked;
  return read_file(path, settings, buffer);
}

// The buffer that a thread reads its files into.
FileBuffer &thread_file_buffer() {
  thread_local FileBuffer buffer;
  return buffer;
}

constexpr const char *NUL_IN_PATH = "path contains a NUL";

// The OSError of a file that could not be read: TimeoutError for one that
// sent nothing in time, the handler's exception for an interruption.
[[noreturn]] void raise_read_error(const FileRead &read, const ReadSettings &settings,
                                   const py::bytes &path) {
  if (read.error == EINTR && PyErr_Occurred()) throw py::error_already_set();
  if (read.error == ETIMEDOUT) {
    // OSError makes a TimeoutError of ETIMEDOUT.
    const py::object error =
        py::reinterpret_borrow<py::object>(PyExc_OSError)(ETIMEDOUT, timeout_reason(settings.timeout), path);
    PyErr_SetObject(reinterpret_cast<PyObject *>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
  }
  errno = read.error;
  PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, path.ptr());
  throw py::error_already_set();
}

py::tuple detect_file(const py::bytes &path, const py::handle &language, const py::handle &refined,
                      const py::handle &with_candidates, const py::handle &read_limit,
                      const py::handle &read_timeout, const py::dict &options) {
  const bool listed = parse_flag(with_candidates, "candidates") != 0;
  const ReadSettings settings = read_settings(read_limit, read_timeout);
  FileBuffer &buffer = thread_file_buffer();
  const std::string name = path;
  if (name.find('\0') != std::string::npos) throw py::value_error(NUL_IN_PATH);
  Analyser &analyser = prepared_analyser(language, refined, options);
  const FileRead read = read_file_unlocked(name, settings, buffer);
  if (read.error != 0) raise_read_error(read, settings, path);
  const uint32_t size = static_cast<uint32_t>(read.size);
  const ZuvaEncoding encoding = analyse(analyser.state.get(), buffer.data(), size);
  buffer.release_if_large();
  return answer(encoding, analyser, size, listed, read.truncated);
}

// ------------------------------------------------------------------
// Many files in one call, for the partitions of zuva.dask: the GIL
// released once for them all, and the answers handed back as columns, a
// buffer of numbers per field, rather than as Python objects per file.

// What a row says of a file that could not be read (then the strerror()
// text follows).
constexpr const char *UNREADABLE = "cannot read the file: ";

// One entry per file.  A file not analysed (unreadable, a path that no
// file has) keeps the first values: size -1, no charset, surface 0, no
// confidence, no error code, not truncated; its reason is among the
// failures.
struct FileColumns {
  explicit FileColumns(std::size_t files)
      : sizes(files, -1),
        charsets(files, ZUVA_CS_UNKNOWN),
        surfaces(files, 0),
        confidences(files, std::numeric_limits<double>::quiet_NaN()),
        errors(files, ZUVA_EOK),
        truncated(files, 0) {}
  std::vector<int64_t> sizes;
  std::vector<int32_t> charsets;
  std::vector<ZuvaSurface> surfaces;
  std::vector<double> confidences;
  std::vector<int32_t> errors;
  std::vector<uint8_t> truncated;  // 0 or 1: a vector<bool> has no bytes to hand out
};

constexpr const char *UNENCODABLE_PATH = "path cannot be encoded for the file system";

// A path as the system takes it (str encoded as os.fsencode does), or why
// no file has it.
struct SystemPath {
  std::string name;
  const char *unusable = nullptr;
};

SystemPath system_path(const py::handle &path) {
  py::bytes encoded;
  if (PyUnicode_Check(path.ptr())) {
    encoded = py::reinterpret_steal<py::bytes>(PyUnicode_EncodeFSDefault(path.ptr()));
    if (!encoded) {
      PyErr_Clear();
      return {"", UNENCODABLE_PATH};
    }
  } else if (PyBytes_Check(path.ptr())) {
    encoded = py::reinterpret_borrow<py::bytes>(path);
  } else {
    throw py::type_error(std::string("a path must be str or bytes, not ") + Py_TYPE(path.ptr())->tp_name);
  }
  std::string name = encoded;
  if (name.find('\0') != std::string::npos) return {"", NUL_IN_PATH};
  return {std::move(name)};
}

std::vector<SystemPath> system_paths(const py::list &paths) {
  std::vector<SystemPath> names;
  names.reserve(paths.size());
  for (const py::handle &path : paths) names.push_back(system_path(path));
  return names;
}

std::string failure_message(const FileRead &read, const ReadSettings &settings) {
  if (read.error == ETIMEDOUT) return UNREADABLE + timeout_reason(settings.timeout);
  return UNREADABLE + std::string(std::strerror(read.error));
}

// A column for numpy.frombuffer: the values' bytes and their struct
// format.
template <typename T>
py::tuple column(const std::vector<T> &values) {
  const py::bytes bytes(reinterpret_cast<const char *>(values.data()), values.size() * sizeof(T));
  return py::make_tuple(bytes, py::format_descriptor<T>::format());
}

// ({"size": column, "charset": ..., "surfaces": ..., "confidence": ...,
// "error_code": ..., "truncated": ...}, [(row, reason) of each file not
// analysed]).  An interruption (Ctrl-C while a pipe is waited on) stops
// them all.
py::tuple detect_files(const py::list &paths, const py::handle &language, const py::handle &refined,
                       const py::handle &with_confidence, const py::handle &read_limit,
                       const py::handle &read_timeout, const py::dict &options) {
  const bool rated = parse_flag(with_confidence, "confidence") != 0;
  const ReadSettings settings = read_settings(read_limit, read_timeout);
  const std::vector<SystemPath> names = system_paths(paths);
  Analyser &analyser = prepared_analyser(language, refined, options);
  ZuvaAnalyserState *state = analyser.state.get();
  FileBuffer &buffer = thread_file_buffer();
  FileColumns columns(names.size());
  std::vector<std::pair<std::size_t, FileRead>> unread;
  bool interrupted = false;
  {
    py::gil_scoped_release unlocked;
    for (std::size_t row = 0; row < names.size(); row++) {
      if (names[row].unusable) continue;
      const FileRead read = read_file(names[row].name, settings, buffer);
      if (read.error == EINTR) {
        interrupted = true;
        break;
      }
      if (read.error != 0) {
        unread.emplace_back(row, read);
        continue;
      }
      const uint32_t size = static_cast<uint32_t>(read.size);
      const ZuvaEncoding encoding = zuva_analyse_const(state, buffer.data(), size);
      columns.sizes[row] = size;
      columns.charsets[row] = encoding.charset;
      columns.surfaces[row] = encoding.surface;
      columns.errors[row] = zuva_errno(state);
      if (rated) columns.confidences[row] = answer_confidence(state, encoding.charset);
      columns.truncated[row] = read.truncated ? 1 : 0;
    }
    buffer.release_if_large();
  }
  if (interrupted) throw py::error_already_set();  // the signal handler's exception
  py::list failures;
  for (std::size_t row = 0; row < names.size(); row++) {
    if (names[row].unusable) failures.append(py::make_tuple(row, names[row].unusable));
  }
  for (const auto &[row, read] : unread)
    failures.append(py::make_tuple(row, failure_message(read, settings)));
  py::dict numbers;
  numbers["size"] = column(columns.sizes);
  numbers["charset"] = column(columns.charsets);
  numbers["surfaces"] = column(columns.surfaces);
  numbers["confidence"] = column(columns.confidences);
  numbers["error_code"] = column(columns.errors);
  numbers["truncated"] = column(columns.truncated);
  return py::make_tuple(numbers, failures);
}

// ------------------------------------------------------------------
// The catalogue, the surfaces and the languages.

std::optional<std::string> optional_text(const char *text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

int32_t checked_charset(int64_t charset) {
  if (charset < 0 || charset >= zuva_number_of_charsets()) {
    throw py::value_error("no charset has the identifier " + std::to_string(charset));
  }
  return static_cast<int32_t>(charset);
}

ZuvaNameStyle checked_style(int32_t style) {
  if (style < ZUVA_NAME_STYLE_ZUVA || style > ZUVA_NAME_STYLE_MIME) {
    throw py::value_error("no naming style has the number " + std::to_string(style));
  }
  return style;
}

std::vector<std::string> charset_aliases(int64_t charset) {
  uint32_t n = 0;
  const char **list = zuva_get_charset_aliases(checked_charset(charset), &n);
  std::vector<std::string> aliases(list, list + n);
  std::free(static_cast<void *>(list));
  return aliases;
}

std::optional<std::string> surface_name(ZuvaSurface surface, int32_t style) {
  char *text = zuva_get_surface_name(surface, checked_style(style));
  std::optional<std::string> name = optional_text(text);
  std::free(text);
  return name;
}

std::vector<int32_t> language_charsets(const py::handle &language) {
  const std::string code = c_text(language, "language");
  uint32_t n = 0;
  int32_t *list = zuva_get_language_charsets(code.c_str(), &n);
  std::vector<int32_t> charsets(list, list + n);
  std::free(list);
  return charsets;
}

py::dict name_styles() {
  py::dict styles;
  styles["zuva"] = static_cast<ZuvaNameStyle>(ZUVA_NAME_STYLE_ZUVA);
  styles["rfc1345"] = static_cast<ZuvaNameStyle>(ZUVA_NAME_STYLE_RFC1345);
  styles["cstocs"] = static_cast<ZuvaNameStyle>(ZUVA_NAME_STYLE_CSTOCS);
  styles["iconv"] = static_cast<ZuvaNameStyle>(ZUVA_NAME_STYLE_ICONV);
  styles["human"] = static_cast<ZuvaNameStyle>(ZUVA_NAME_STYLE_HUMAN);
  styles["mime"] = static_cast<ZuvaNameStyle>(ZUVA_NAME_STYLE_MIME);
  return styles;
}

}  // namespace

PYBIND11_MODULE(_zuva, m) {
  m.doc() = "The zuva library's C interface; use the zuva package instead.";
  m.attr("VERSION") = py::make_tuple(ZUVA_VERSION_MAJOR, ZUVA_VERSION_MINOR, ZUVA_VERSION_PATCH);
  m.attr("AUTO_LANGUAGE") = AUTO_LANGUAGE;
  m.attr("NAME_STYLES") = name_styles();
  m.attr("CS_UNKNOWN") = ZUVA_CS_UNKNOWN;
  m.attr("WEAK_CONFIDENCE") = ZUVA_WEAK_CONFIDENCE;
  m.attr("EOK") = static_cast<int32_t>(ZUVA_EOK);
  m.attr("SURFACE_UNKNOWN") = static_cast<uint32_t>(ZUVA_SURFACE_UNKNOWN);
  m.attr("CHARSET_7BIT") = static_cast<uint32_t>(ZUVA_CHARSET_7BIT);

  m.def("detect", &detect, py::arg("data"), py::arg("language"), py::arg("refined"), py::arg("candidates"),
        py::arg("options"));
  m.def("detect_file", &detect_file, py::arg("path"), py::arg("language"), py::arg("refined"),
        py::arg("candidates"), py::arg("read_limit"), py::arg("read_timeout"), py::arg("options"));
  m.def("detect_files", &detect_files, py::arg("paths"), py::arg("language"), py::arg("refined"),
        py::arg("confidence"), py::arg("read_limit"), py::arg("read_timeout"), py::arg("options"));
  m.attr("STREAM_LIMIT") = STREAM_LIMIT;

  m.def("decode", &decode, py::arg("data"), py::arg("language"), py::arg("refined"), py::arg("options"),
        py::arg("errors"), py::arg("lf"), py::arg("keep_bom"), py::arg("min_confidence"));
  py::dict convert_flag_bits;
  convert_flag_bits["lf"] = static_cast<uint32_t>(ZUVA_CONVERT_LF);
  convert_flag_bits["keep_bom"] = static_cast<uint32_t>(ZUVA_CONVERT_KEEP_BOM);
  convert_flag_bits[REPLACE] = static_cast<uint32_t>(ZUVA_CONVERT_REPLACE);
  m.attr("CONVERT_FLAGS") = convert_flag_bits;
  m.attr("CONVERT_OK") = static_cast<int32_t>(ZUVA_CONVERT_OK);
  m.attr("CONVERT_ENOANSWER") = static_cast<int32_t>(ZUVA_CONVERT_ENOANSWER);
  m.def("convert_strerror", [](int32_t error) { return std::string(zuva_convert_strerror(error)); });

  m.def("number_of_charsets", &zuva_number_of_charsets);
  m.def("charset_name", [](int64_t charset, int32_t style) {
    return optional_text(zuva_charset_name(checked_charset(charset), checked_style(style)));
  });
  m.def("charset_aliases", &charset_aliases);
  m.def("charset_properties",
        [](int64_t charset) { return zuva_charset_properties(checked_charset(charset)); });
  m.def("charset_natural_surface",
        [](int64_t charset) { return zuva_charset_natural_surface(checked_charset(charset)); });
  m.def("name_to_charset",
        [](const py::handle &name) { return zuva_name_to_charset(c_text(name, "name").c_str()); });
  m.def("surface_name", &surface_name);
  m.def("codec_name", [](int64_t charset, ZuvaSurface surface) {
    const ZuvaCodec codec = zuva_codec_name(checked_charset(charset), surface);
    return py::make_tuple(optional_text(codec.name), codec.decoders, codec.undo);
  });
  m.attr("CODEC_PYTHON") = static_cast<uint32_t>(ZUVA_CODEC_PYTHON);
  m.def("name_to_surface",
        [](const py::handle &name) { return zuva_name_to_surface(c_text(name, "name").c_str()); });
  m.def("parse_encoding_name", [](const py::handle &name) {
    const ZuvaEncoding encoding = zuva_parse_encoding_name(c_text(name, "name").c_str());
    return py::make_tuple(encoding.charset, encoding.surface);
  });
  m.def("languages", [] { return language_codes(); });
  m.def("language_code",
        [](const py::handle &language) { return language_code(c_text(language, "language")); });
  m.def("language_english_name", [](const py::handle &language) {
    return optional_text(zuva_language_english_name(c_text(language, "language").c_str()));
  });
  m.def("language_charsets", &language_charsets);
  m.def("strerror", [](int32_t error) { return std::string(zuva_strerror(nullptr, error)); });
}
