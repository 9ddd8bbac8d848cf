// The extension's grammar, tokenized as VS Code tokenizes it (vscode-textmate with the
// Oniguruma regular expressions), on the worked example and on an addon as mod makers write
// them. Each row names a line, a piece of its text and a scope that every character of the
// piece has ("!" before it: that no character has a scope beginning so).
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const path = require("path");
const textmate = require("vscode-textmate");
const oniguruma = require("vscode-oniguruma");

const source = process.env.VANTREL_SOURCE;
const grammarFile = path.join(process.env.VANTREL_EXTENSION, "syntaxes", "ofp-config.tmLanguage.json");
const fixture = path.join(__dirname, "fixtures", "hvr_apc");

async function loadGrammar() {
  const wasm = fs.readFileSync(require.resolve("vscode-oniguruma/release/onig.wasm"));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async () => textmate.parseRawGrammar(fs.readFileSync(grammarFile, "utf8"), grammarFile),
  });
  return registry.loadGrammar("source.ofp-config");
}

// Each line of the file with, for each character, the scopes it has.
function tokenize(grammar, file) {
  let state = textmate.INITIAL;
  return fs.readFileSync(file, "utf8").split(/\r?\n/).map((text) => {
    const result = grammar.tokenizeLine(text, state);
    state = result.ruleStack;
    const scopes = [];
    for (const token of result.tokens) {
      for (let i = token.startIndex; i < Math.min(token.endIndex, text.length); i++) scopes[i] = token.scopes;
    }
    return { text, scopes };
  });
}

// [line, piece, scope, the text the piece comes after on its line (optional)]
const CASES = {
  [path.join("examples", "test.cpp")]: [
    [1, "// example", "comment.line.double-slash.ofp-config"],
    [2, "#define", "keyword.control.directive.define.ofp-config"],
    [2, "MAXSPEED", "entity.name.function.preprocessor.ofp-config"],
    [2, "100", "constant.numeric.integer.ofp-config"],
    [3, "class", "storage.type.class.ofp-config"],
    [3, "CfgTest", "entity.name.type.class.ofp-config"],
    [3, ":", "punctuation.separator.inheritance.ofp-config"],
    [3, "Default", "entity.other.inherited-class.ofp-config"],
    [5, "name", "variable.other.property.ofp-config"],
    [5, '"Tank"', "string.quoted.double.ofp-config"],
    [6, "2.5", "constant.numeric.float.ofp-config"],
    [7, "3", "constant.numeric.integer.ofp-config"],
    [8, "weapons", "variable.other.array.ofp-config"],
    [8, "=", "keyword.operator.assignment.ofp-config"],
    [8, '"Gun"', "string.quoted.double.ofp-config"],
    [8, "1", "constant.numeric.integer.ofp-config"],
    [8, "2.5", "constant.numeric.float.ofp-config"],
    [9, "}", "punctuation.section.block.end.bracket.curly.ofp-config"],
  ],
  [path.join(fixture, "config.cpp")]: [
    // a block comment over four lines, holding quotes and a //
    [2, "HVR APC", "comment.block.ofp-config"],
    [3, '"quotes"', "comment.block.ofp-config"],
    [3, '"quotes"', "!string"],
    [3, "//", "!comment.line"],
    [5, "#include", "keyword.control.directive.include.ofp-config"],
    [5, '"inc\\macros.hpp"', "string.quoted.double.include.ofp-config"],
    [6, "<inc\\CfgAmmo.hpp>", "string.quoted.other.lt-gt.include.ofp-config"],
    [8, "ARMOR", "entity.name.function.preprocessor.ofp-config"],
    [9, "#ifdef", "keyword.control.directive.conditional.ofp-config"],
    [10, "#define", "keyword.control.directive.define.ofp-config"],
    [11, "#else", "keyword.control.directive.conditional.ofp-config"],
    [13, "#endif", "keyword.control.directive.conditional.ofp-config"],
    [15, "enum", "storage.type.enum.ofp-config"],
    [15, "destructBuilding", "variable.other.enummember.ofp-config"],
    [15, "1", "constant.numeric.integer.ofp-config"],
    [17, "CfgPatches", "entity.name.type.class.ofp-config"],
    [21, "units", "variable.other.array.ofp-config"],
    [21, '"HVR_APC_MG"', "string.quoted.double.ofp-config"],
    [23, "1.96", "constant.numeric.float.ofp-config"],
    // the keyword in capitals
    [27, "CLASS", "storage.type.class.ofp-config"],
    [27, "CfgVehicles", "entity.name.type.class.ofp-config"],
    [30, "HVR_APC", "entity.name.type.class.ofp-config"],
    [30, "APC", "entity.other.inherited-class.ofp-config", ":"],
    // a doubled quote stays inside the string, which ends at the last quote
    [32, '""', "constant.character.escape.quote.ofp-config"],
    [32, '"APC ""Bison"" (HVR)"', "string.quoted.double.ofp-config"],
    [32, ";", "!string"],
    // a string over two lines
    [33, "First line", "string.quoted.double.ofp-config"],
    [34, "second line", "string.quoted.double.ofp-config"],
    [34, ";", "punctuation.terminator.statement.ofp-config"],
    [35, "accuracy", "variable.other.property.ofp-config"],
    [35, ".5", "constant.numeric.float.ofp-config"],
    [35, "-1.5e3", "constant.numeric.float.ofp-config"],
    [35, "ARMOR", "!entity"],
    [36, "// a comment after an array", "comment.line.double-slash.ofp-config"],
    [37, "$FF", "constant.numeric.hex.ofp-config"],
    [37, "0x10", "constant.numeric.hex.ofp-config"],
    [37, "-2", "constant.numeric.integer.ofp-config"],
    // a value that starts like a number but is none
    [37, "6G30", "!constant.numeric"],
    [38, "HVR_GUN", "entity.name.function.macro.ofp-config"],
    [38, "7.62mm", "!constant.numeric"],
    // backslashes are no escapes: the string ends at its quote
    [39, '"\\hvr_apc\\engine.wss"', "string.quoted.double.ofp-config"],
    [39, "1", "constant.numeric.integer.ofp-config", ".wss"],
  ],
  [path.join(fixture, "inc", "macros.hpp")]: [
    [2, "QUOTE", "entity.name.function.preprocessor.ofp-config"],
    [2, "text", "variable.parameter.preprocessor.ofp-config"],
    [2, "#", "keyword.operator.stringify.ofp-config", ")"],
    [3, "calibre", "variable.parameter.preprocessor.ofp-config"],
    [3, "\\", "constant.character.escape.line-continuation.ofp-config"],
    // the lines that a backslash continues belong to the #define
    [4, "class", "meta.preprocessor.macro.ofp-config"],
    [4, "##", "keyword.operator.token-paste.ofp-config"],
    [6, "displayName", "variable.other.property.ofp-config"],
    [6, "QUOTE", "entity.name.function.macro.ofp-config"],
    [7, "};", "meta.preprocessor.macro.ofp-config"],
    // and the #define ends with the first line without one
    [8, "#undef", "keyword.control.directive.undef.ofp-config"],
    [8, "#undef", "!meta.preprocessor.macro"],
    [8, "HVR_OLD", "entity.name.function.preprocessor.ofp-config"],
  ],
  [path.join(fixture, "inc", "CfgAmmo.hpp")]: [
    [4, "HVR_Shell", "entity.name.type.class.ofp-config"],
    [4, "Default", "entity.other.inherited-class.ofp-config"],
    [4, "hit", "variable.other.property.ofp-config"],
    [4, "150", "constant.numeric.integer.ofp-config"],
  ],
};

test("the grammar gives each piece of the configs its scope", async () => {
  const grammar = await loadGrammar();
  const failures = [];
  for (const [name, rows] of Object.entries(CASES)) {
    const lines = tokenize(grammar, path.isAbsolute(name) ? name : path.join(source, name));
    for (const [number, piece, scope, after] of rows) {
      const { text, scopes } = lines[number - 1];
      const from = after === undefined ? 0 : text.indexOf(after) + after.length;
      const start = text.indexOf(piece, from);
      assert.ok(start >= 0, `${name}:${number} holds ${piece}`);
      const negated = scope.startsWith("!");
      const wanted = negated ? scope.slice(1) : scope;
      for (let i = start; i < start + piece.length; i++) {
        const here = scopes[i] || [];
        const has = here.some((s) => (negated ? s === wanted || s.startsWith(wanted + ".") : s === wanted));
        if (has === negated) {
          failures.push(`${path.basename(name)}:${number}: ${piece} ${negated ? "has" : "lacks"} ${wanted} (${here.join(" ")})`);
          break;
        }
      }
    }
  }
  assert.deepEqual(failures, []);
});
