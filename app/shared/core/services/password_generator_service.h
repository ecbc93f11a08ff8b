#pragma once

// Makes one password from the parameters of a password template: a random
// password from character groups with per-group minimum counts (the default
// mode), a password from a pattern (PatternPasswordGenerator), or a passphrase
// of dictionary words with optional digits, special text and capitals. It also
// supplies the word list of a passphrase: a built-in English, French or German
// list, or a dictionary file of the current Pellix space.
//
// Generation never throws for impossible settings: the result then carries one
// of the error keys below (a translation key) and no password. Every random
// choice comes from the secure random source.

#include "runtime/clock.h"
#include "shared/core/business/api/password_template.h"
#include "shared/core/business/enum/client_enums.h"
#include "shared/core/business/enum/passphrase_enums.h"
#include "shared/core/services/secure_random.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class PasswordStrengthService;

struct PasswordGeneratedResult {
    // UTF-8; none on failure.
    std::optional<std::string> password;
    // none on failure.
    business::PasswordQualityEstimator strength = business::PasswordQualityEstimator::none;
    // A translation key; none on success.
    std::optional<std::string> error;
    // Only from the default mode.
    std::optional<std::int64_t> entropyBits;

    bool operator==(const PasswordGeneratedResult&) const = default;
};

// The dictionary files of a Pellix space, as the space's entries service
// fetches them (GET "/passphrase-dictionary/<id>/file"; a system dictionary is
// plain UTF-8, any other is decrypted with the space key, and read as plain
// text when decryption gives nothing; split on line feeds).
class PassphraseDictionaryFiles {
public:
    virtual ~PassphraseDictionaryFiles() = default;
    // The lines of the file; empty for a status other than 200 or an empty body.
    virtual QCoro::Task<std::vector<std::string>> getDictionaryFile(std::string dictionaryId,
                                                                    bool isSystemDictionary) = 0;
};

class PasswordGeneratorService {
public:
    static constexpr std::string_view allCharactersExcludedError = "AllCharactersOfARequiredSetAreExcluded";
    static constexpr std::string_view passwordTooShortError =
        "PasswordLengthMustBeEqualOrGreaterThanTheAmountOfRequiredCharacters";
    static constexpr std::string_view noPassphraseError = "NoPassphraseCouldBeGeneratedWithYourCurrentSettings";

    // The longest default-mode password: a longer passwordLength is taken as this.
    static constexpr std::int64_t maxPasswordLength = 4'096;
    // The most passphrase words, and the most digits or special texts that the
    // "Randomly" settings add: larger settings are taken as this.
    static constexpr std::int64_t maxPassphraseWords = 1'024;
    // Attempts at a passphrase within its maximum length.
    static constexpr int passphraseAttempts = 10;

    // `dictionaryFiles` may be null until the space services exist; a linked
    // dictionary then fails with "RefHolder not initialized".
    explicit PasswordGeneratorService(const PasswordStrengthService& strengthService,
                                      PassphraseDictionaryFiles* dictionaryFiles = nullptr,
                                      RandomSource& random = secureRandom(), const Clock& clock = Clock::system());

    void setDictionaryFiles(PassphraseDictionaryFiles* dictionaryFiles) { files = dictionaryFiles; }

    // Mode 6 makes a passphrase from `dictionary`, mode 3 a pattern password,
    // every other mode (none and out of range included) a default password.
    PasswordGeneratedResult generatePassword(const business::PasswordTemplateParameters& parameters,
                                             bool computeStrength = true,
                                             std::span<const std::string> dictionary = {}) const;

    // The word list of a passphrase: the space's dictionary file when the
    // linked id is a well-formed UUID other than the nil UUID, else the
    // built-in list of the dictionary value (none counts as English, as does
    // an unknown value).
    QCoro::Task<std::vector<std::string>> getDictionary(std::optional<std::int64_t> dictionaryValue,
                                                        bool isSystemDictionary,
                                                        std::optional<std::string> linkedDictionaryId) const;

    // A built-in list: its lines trimmed, empty ones dropped. Loaded once.
    static const std::vector<std::string>& builtInDictionary(business::PassphraseDictionaryValue value);
    // Its asset path ("lib/shared/assets/password_wordlist_en.txt").
    static std::string_view builtInDictionaryAsset(business::PassphraseDictionaryValue value);
    // 36 characters in hexadecimal groups 8-4-4-4-12 (any case), the third
    // group beginning with 0-8, the fourth with 8, 9, a or b; the all-f UUID
    // counts as well.
    static bool isWellFormedUuid(std::string_view text);

    // A uniform integer below n; 0 when n ≤ 0.
    std::int64_t getRandomNumber(std::int64_t n) const;
    // A uniform element; the list must not be empty.
    template <typename T>
    const T& getRandomElement(std::span<const T> items) const {
        return items[static_cast<std::size_t>(random.uniform(items.size()))];
    }

private:
    PasswordGeneratedResult generateDefault(const business::PasswordTemplateParameters& parameters,
                                            bool computeStrength) const;
    PasswordGeneratedResult generatePassphrase(const business::PasswordTemplateParameters& parameters,
                                               bool computeStrength, std::span<const std::string> dictionary) const;
    PasswordGeneratedResult generatePattern(const business::PasswordTemplateParameters& parameters) const;

    const PasswordStrengthService& strength;
    PassphraseDictionaryFiles* files;
    RandomSource& random;
    const Clock& clock;
};

}  // namespace korvane
