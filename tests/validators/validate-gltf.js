// Validates a glTF or GLB file with the Khronos glTF Validator and prints its report as JSON.
// Exit 0 when the report has no errors, 1 when it has, 2 when the file could not be read.
'use strict';
const fs = require('fs');
const validator = require('gltf-validator');

const file = process.argv[2];
if (!file) {
  console.error('usage: node validate-gltf.js FILE.glb');
  process.exit(2);
}
let bytes;
try {
  bytes = new Uint8Array(fs.readFileSync(file));
} catch (error) {
  console.error(String(error));
  process.exit(2);
}
validator.validateBytes(bytes, { uri: file, maxIssues: 50 }).then(
  (report) => {
    console.log(JSON.stringify(report, null, 1));
    process.exit(report.issues.numErrors > 0 ? 1 : 0);
  },
  (error) => {
    console.error(String(error));
    process.exit(2);
  });
