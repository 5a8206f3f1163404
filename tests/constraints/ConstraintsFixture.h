// Builds small constraint stores from readable text and prints results back
// as "Key=option" lists, so expectations in the tables read like the PPD.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "PPDX/KVEngine/ConstraintsEngine.h"
#include "PPDX/UIConstraints/UIConstraints.h"

namespace constraints_test {

inline std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

struct TestStore {
    UIConstraints ui;

    // "Key: c1 c2 c3"
    void Choices(std::string_view line) {
        std::vector<std::string> words = Words(line);
        std::string key = words.at(0);
        key.pop_back(); // the colon
        for (std::size_t i = 1; i < words.size(); ++i)
            ui.KVSInsert(key.c_str(), words[i].c_str());
    }
    // "A=a1 B=b1": (A, a1) excludes (B, b1); "A= B=b1" leaves an option out.
    void Excludes(std::string_view line, bool requiresFlag = false) {
        std::vector<std::string> words = Words(line);
        auto [k1, o1] = Split(words.at(0));
        auto [k2, o2] = Split(words.at(1));
        ui.Add(k1.c_str(), o1.c_str(), k2.c_str(), o2.c_str(), requiresFlag);
    }
    // "A=a1 B=b2": current values.
    void Current(std::string_view line) {
        for (const std::string& word : Words(line)) {
            auto [k, o] = Split(word);
            ui.UpdateKVCache(k.c_str(), o.c_str());
        }
    }

    long Id(const std::string& text) const { return ui.GetConstraintStrings()->Find(text.c_str()); }

    // "A=a1 B=*" with * for -1.
    KVCache Pairs(std::string_view line) const {
        KVCache pairs;
        for (const std::string& word : Words(line)) {
            auto [k, o] = Split(word);
            pairs.add({Id(k), o == "*" ? -1 : Id(o)});
        }
        return pairs;
    }

    std::string Text(const KVCache& pairs) const {
        std::string text;
        for (const KVPair& pair : pairs) {
            if (!text.empty())
                text += ' ';
            text += Name(pair.first) + "=" + Name(pair.second);
        }
        return text;
    }

    std::string Name(long id) const {
        if (id == -1)
            return "*";
        const char* text = ui.GetConstraintStrings()->Find(id);
        return text ? text : "#" + std::to_string(id);
    }

    static std::pair<std::string, std::string> Split(const std::string& word) {
        std::size_t at = word.find('=');
        return {word.substr(0, at), at == std::string::npos ? "" : word.substr(at + 1)};
    }
};

} // namespace constraints_test
