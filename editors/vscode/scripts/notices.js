// Writes the notices of the npm packages that esbuild put into out/extension.js (from its
// metafile), each with its licence text, since the bundle drops their comments.
//   node scripts/notices.js out/meta.json ThirdPartyNotices.txt
"use strict";
const fs = require("fs");
const path = require("path");

const [metafile, output] = process.argv.slice(2);
const meta = JSON.parse(fs.readFileSync(metafile, "utf8"));
const folders = new Set();
for (const input of Object.keys(meta.inputs)) {
  const match = /^(.*node_modules\/(?:@[^/]+\/)?[^/]+)\//.exec(input);
  if (match) folders.add(match[1]);
}
const packages = [...folders].map((folder) => {
  const manifest = JSON.parse(fs.readFileSync(path.join(folder, "package.json"), "utf8"));
  const licence = fs.readdirSync(folder).find((name) => /^(licen[cs]e|copying)(\.(md|txt))?$/i.test(name));
  if (licence === undefined) throw new Error(`${manifest.name} has no licence file`);
  const text = fs.readFileSync(path.join(folder, licence), "utf8").trim();
  return { name: manifest.name, text: `${manifest.name} ${manifest.version} (${manifest.license})\n\n${text}\n` };
});
const sections = packages.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0)).map((p) => p.text);
fs.writeFileSync(
  output,
  "The client of this extension (out/extension.js) holds the following npm packages.\n\n" +
    sections.join("\n" + "-".repeat(76) + "\n\n"),
);
