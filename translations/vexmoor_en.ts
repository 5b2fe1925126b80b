<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Job</name>
    <message>
        <location filename="../pipeline/sibling_temp_file.cpp" line="51"/>
        <location filename="../pipeline/sibling_temp_file.cpp" line="65"/>
        <source>Unable to write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/sibling_temp_file.cpp" line="53"/>
        <location filename="../pipeline/inner_archive.cpp" line="270"/>
        <location filename="../pipeline/inner_archive.cpp" line="291"/>
        <source>Unable to write %1: no free temporary name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/winzip_aes.cpp" line="23"/>
        <source>The cryptographic library failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/winzip_aes.cpp" line="61"/>
        <source>The system&apos;s random generator failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/deflate_stream.cpp" line="19"/>
        <source>Damaged compressed data (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/deflate_stream.cpp" line="43"/>
        <source>Compression failed (dictionary).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/deflate_stream.cpp" line="56"/>
        <source>Compression failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_writer.cpp" line="243"/>
        <source>File changed size while being sealed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_writer.cpp" line="313"/>
        <source>Not a regular file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_writer.cpp" line="406"/>
        <source>Entry too large for its header: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="35"/>
        <source>Damaged ZIP archive: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="40"/>
        <source>Not a ZIP archive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="50"/>
        <source>method %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="51"/>
        <source>%1 (method %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="89"/>
        <source>extra field cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="93"/>
        <source>extra field overruns its header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="97"/>
        <source>repeated ZIP64 field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="103"/>
        <source>ZIP64 field too short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="115"/>
        <source>bad AES field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="128"/>
        <location filename="../pipeline/zip/zip_reader.cpp" line="343"/>
        <source>missing ZIP64 field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="140"/>
        <source>an entry name holds a NUL byte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="148"/>
        <source>Unsupported encryption (PKWARE strong encryption): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="151"/>
        <source>AES entry without its AES field: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="159"/>
        <source>bad AES field: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="161"/>
        <source>AES entry too short: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="164"/>
        <source>Unsupported encryption (legacy ZipCrypto): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="166"/>
        <source>AES field on an entry that is not AES-encrypted: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="170"/>
        <source>Unsupported compression (%1): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="174"/>
        <source>stored entry with two sizes: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="176"/>
        <source>directory entry with content: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="225"/>
        <source>a record lies beyond the end of the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="236"/>
        <source>the file ends early</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="264"/>
        <location filename="../pipeline/zip/zip_reader.cpp" line="274"/>
        <location filename="../pipeline/zip/zip_reader.cpp" line="282"/>
        <location filename="../pipeline/zip/zip_reader.cpp" line="336"/>
        <source>Archives split over several disks are not supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="276"/>
        <source>bad ZIP64 end record location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="280"/>
        <source>bad ZIP64 end record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="288"/>
        <source>the end records disagree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="297"/>
        <source>the entry counts disagree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="299"/>
        <source>the central directory is not where the end record says</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="301"/>
        <location filename="../pipeline/zip/zip_reader.cpp" line="722"/>
        <source>the central directory is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="303"/>
        <source>the entry count does not fit the central directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="319"/>
        <source>bad central directory record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="334"/>
        <source>central directory record overruns the directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="356"/>
        <source>no local header for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="370"/>
        <source>missing ZIP64 field in the local header of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="372"/>
        <source>local and central names differ for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="374"/>
        <source>local and central headers differ for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="381"/>
        <source>local and central sizes differ for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="385"/>
        <source>the data of %1 runs past its end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="392"/>
        <location filename="../pipeline/zip/zip_reader.cpp" line="664"/>
        <source>the data descriptor of %1 is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="400"/>
        <location filename="../pipeline/zip/zip_reader.cpp" line="678"/>
        <source>the data descriptor of %1 disagrees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="409"/>
        <source>the central directory holds more than its entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="414"/>
        <source>entries overlap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="423"/>
        <source>Incorrect password for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="443"/>
        <source>%1 holds more data than its header says</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="463"/>
        <source>Authentication failed, the data was changed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="466"/>
        <source>the compressed data of %1 is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="468"/>
        <source>%1 holds less data than its header says</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="470"/>
        <source>CRC mismatch in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="492"/>
        <location filename="../pipeline/zip/zip_reader.cpp" line="650"/>
        <location filename="../pipeline/zip/zip_reader.cpp" line="703"/>
        <source>data after the end of the compressed stream of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="569"/>
        <location filename="../pipeline/zip/zip_reader.cpp" line="582"/>
        <source>the archive ends early</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="587"/>
        <source>no local header where an entry should begin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="606"/>
        <source>A stored entry of unknown size cannot be streamed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="644"/>
        <source>the archive ends inside %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/zip/zip_reader.cpp" line="699"/>
        <source>%1 is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/inner_archive.cpp" line="176"/>
        <source>Not a directory, refusing to write through it: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/inner_archive.cpp" line="236"/>
        <source>Unable to write into %1: no free temporary name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/inner_archive.cpp" line="427"/>
        <location filename="../pipeline/inner_archive.cpp" line="573"/>
        <source>Entry has no usable file name: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/inner_archive.cpp" line="482"/>
        <source>Damaged ZIP archive: %1 was not where the directory says.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/inner_archive.cpp" line="486"/>
        <source>Damaged ZIP archive: it holds entries its directory does not list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/openssl_envelope.cpp" line="20"/>
        <location filename="../jobs/inspection.cpp" line="29"/>
        <location filename="../jobs/worker.cpp" line="116"/>
        <location filename="../jobs/worker.cpp" line="222"/>
        <source>OpenSSL was not found on this system.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/openssl_envelope.cpp" line="31"/>
        <location filename="../jobs/worker.cpp" line="164"/>
        <location filename="../jobs/worker.cpp" line="169"/>
        <location filename="../jobs/worker.cpp" line="197"/>
        <source>OpenSSL encryption failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/openssl_envelope.cpp" line="42"/>
        <source>The password contains a line break or a NUL character, which OpenSSL cannot read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/openssl_envelope.cpp" line="44"/>
        <source>The password is longer than %1 bytes (UTF-8), which OpenSSL cannot read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/openssl_envelope.cpp" line="70"/>
        <location filename="../jobs/worker.cpp" line="300"/>
        <source>Unable to decrypt. The password may be incorrect or the file may be damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/png_carrier.cpp" line="65"/>
        <source>Carrier image not found: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/png_carrier.cpp" line="67"/>
        <source>The system `cat` command was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/png_carrier.cpp" line="84"/>
        <source>Unable to build Vexmoor image carrier.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/png_carrier.cpp" line="153"/>
        <source>Unable to build Vexmoor image carrier: the written carrier is incomplete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/png_carrier.cpp" line="169"/>
        <source>OpenSSL encryption failed: its output is not an encrypted payload.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/png_carrier.cpp" line="213"/>
        <source>Not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/png_carrier.cpp" line="222"/>
        <source>Invalid Vexmoor PNG carrier: IEND chunk not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/png_carrier.cpp" line="225"/>
        <source>Invalid Vexmoor PNG carrier.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../pipeline/png_carrier.cpp" line="234"/>
        <source>This PNG does not contain a Vexmoor payload.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/job_temp_dir.cpp" line="34"/>
        <location filename="../jobs/job_temp_dir.cpp" line="37"/>
        <source>The temporary directory named by TMPDIR cannot be used: %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/job_temp_dir.cpp" line="101"/>
        <source>Unable to create a temporary directory: %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/job_temp_dir.cpp" line="138"/>
        <source>Unable to remove temporary directory: %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/inspection.cpp" line="31"/>
        <location filename="../jobs/worker.cpp" line="224"/>
        <source>Select a valid Vexmoor PNG or legacy .k2l file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/inspection.cpp" line="58"/>
        <location filename="../jobs/worker.cpp" line="235"/>
        <source>Extracting encrypted payload from carrier...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/inspection.cpp" line="61"/>
        <location filename="../jobs/worker.cpp" line="239"/>
        <source>Unlocking OpenSSL wrapper...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/inspection.cpp" line="65"/>
        <location filename="../jobs/worker.cpp" line="248"/>
        <location filename="../jobs/worker.cpp" line="303"/>
        <source>Opening encrypted ZIP...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/inspection.cpp" line="77"/>
        <source>Verified: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/inspection.cpp" line="82"/>
        <location filename="../jobs/worker.cpp" line="259"/>
        <location filename="../jobs/worker.cpp" line="309"/>
        <source>ZIP unlock/extraction failed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/inspection.cpp" line="84"/>
        <source>Every entry verified.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/inspection.cpp" line="85"/>
        <source>Entries listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="100"/>
        <source>The output file is the carrier image itself: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="103"/>
        <source>The output file is one of the sources: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="118"/>
        <source>No files or directories were selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="120"/>
        <source>No output file was selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="137"/>
        <source>Creating encrypted inner ZIP...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="177"/>
        <source>Source no longer exists: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="180"/>
        <source>Packing: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="192"/>
        <source>Applying Vexmoor OpenSSL wrapper...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="201"/>
        <source>Temporary encrypted payload complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="204"/>
        <source>Embedding encrypted payload inside Vexmoor carrier image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="210"/>
        <source>Vexmoor carrier created: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="212"/>
        <source>Destroying temporary payload stages...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="215"/>
        <source>Vexmoor sealed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="226"/>
        <source>Select an extraction directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="255"/>
        <location filename="../jobs/worker.cpp" line="306"/>
        <source>Extracting: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="265"/>
        <location filename="../jobs/worker.cpp" line="311"/>
        <source>Drosk recovered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../jobs/worker.cpp" line="289"/>
        <source>OpenSSL ended early.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Vexmoor</name>
    <message>
        <location filename="../ui/main_window.cpp" line="19"/>
        <source>[ CRYPTO CORE: ONLINE ]   [ OPENSSL: LINKED ]   [ VAULT: STANDBY ]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="44"/>
        <source> // SECURED CUSTOM ARCHIVE CREATOR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="76"/>
        <source>VK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="87"/>
        <source>VEXMOOR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="89"/>
        <source>SECURED CUSTOM ARCHIVE CREATOR  //  BLACK-SITE PAYLOAD CONTAINMENT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="92"/>
        <source>ACQUIRE TARGETS  &gt;  BUILD AES-256 PAYLOAD  &gt;  SCRAMBLE CONTAINER  &gt;  SEAL .K2L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="103"/>
        <source>AES
256</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="111"/>
        <source>SEAL DROSK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="112"/>
        <source>RECOVER DROSK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="113"/>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="50"/>
        <source>INTEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="117"/>
        <source>● SYSTEM ARMED  //  AWAITING TARGET ACQUISITION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="139"/>
        <source>[ CRYPTO CORE: ONLINE ]   [ OPENSSL: LINKED ]   [ SIGNAL: %1 ]   [ VAULT: STANDBY ]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="67"/>
        <source>01 // TARGET ACQUISITION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="70"/>
        <source>[+] ACQUIRE FILES</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="71"/>
        <source>[+] ACQUIRE DIRECTORIES</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="72"/>
        <source>[-] PURGE SELECTED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="73"/>
        <source>[X] PURGE ALL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="88"/>
        <source>02 // CIPHER CREDENTIAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="90"/>
        <source>ENTER ENCRYPTION KEY...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="93"/>
        <source>VERIFY ENCRYPTION KEY...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="95"/>
        <location filename="../ui/recover_panel.cpp" line="42"/>
        <source>REVEAL KEY MATERIAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="108"/>
        <source>FINAL VEXMOOR OUTPUT // encrypted carrier.png</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="110"/>
        <source>SET OUTPUT FILE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="123"/>
        <source>⚡ EXECUTE // SEAL THE DROSK ⚡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="127"/>
        <source>▣ OPEN OUTPUT DIRECTORY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="136"/>
        <source>Select files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="141"/>
        <source>Select directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="156"/>
        <source>Unable to add %1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="187"/>
        <source>Unable to create Output directory:
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="220"/>
        <source>The shell could not open the directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="222"/>
        <source>No supported file manager launcher was found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="225"/>
        <source>Unable to open Output directory:
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="233"/>
        <source>Save Vexmoor carrier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="233"/>
        <source>Vexmoor PNG Carrier (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="245"/>
        <source>A seal job is already running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="249"/>
        <source>Password required.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="251"/>
        <source>Password verification does not match.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="255"/>
        <source>Weak password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="255"/>
        <source>This password is shorter than 8 characters. Continue anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="264"/>
        <source>Select at least one source and a final Vexmoor output file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="268"/>
        <source>Overwrite Vexmoor carrier?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="269"/>
        <source>%1 already exists. Replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="273"/>
        <source>Unable to check the output file:
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="27"/>
        <source>01 // RECOVERY VECTOR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="31"/>
        <source>LOAD VEXMOOR PNG CARRIER...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="33"/>
        <source>ACQUIRE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="39"/>
        <source>ENTER DECRYPTION KEY...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="49"/>
        <source>RECOVERY DROP ZONE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="51"/>
        <source>SET DROP ZONE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="64"/>
        <source>⚡ EXECUTE // RECOVER THE DROSK ⚡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="75"/>
        <source>Open Vexmoor carrier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="76"/>
        <source>Vexmoor PNG Carrier (*.png);;Legacy Vexmoor Archive (*.k2l);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="93"/>
        <source>Select extraction directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="101"/>
        <source>A recover job is already running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="106"/>
        <source>Select a Vexmoor PNG carrier, enter the password, and choose an extraction directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/intel_panel.cpp" line="12"/>
        <source>&lt;h2&gt;Vexmoor Security Pipeline&lt;/h2&gt;&lt;p&gt;&lt;b&gt;Layer 1:&lt;/b&gt; selected files/directories are packed into an AES-256 encrypted ZIP using WinZip AES.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Layer 2:&lt;/b&gt; the complete ZIP byte stream is encrypted again with OpenSSL AES-256-CBC using PBKDF2, salt, and 20,000 iterations, then Base64-armored into a &lt;code&gt;.k2l&lt;/code&gt; file.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Carrier stage:&lt;/b&gt; a temporary &lt;code&gt;.k2l&lt;/code&gt; payload is appended to &lt;code&gt;assets/images/icon.png&lt;/code&gt; using the system &lt;code&gt;cat&lt;/code&gt; process. The temporary &lt;code&gt;.k2l&lt;/code&gt; is then removed.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Final output:&lt;/b&gt; Vexmoor produces one persistent artifact: a viewable PNG carrier containing the encrypted payload. By default it is written to &lt;code&gt;Vexmoor/Output/&lt;/code&gt;, unless the user chooses another destination.&lt;/p&gt;&lt;p&gt;The encrypted payload itself remains opaque. Filenames, directory structure, ZIP metadata, and file contents remain hidden by the outer encryption layer.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Important:&lt;/b&gt; losing the password means losing access to the data. Vexmoor does not store recovery keys.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Temporary cleanup:&lt;/b&gt; Vexmoor performs best-effort wiping of temporary payload files, but flash storage, journaling filesystems, snapshots, and SSD wear-leveling can make guaranteed physical erasure impossible.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Dependencies:&lt;/b&gt; the Qt 6 widget toolkit, Vexmoor&apos;s own ZIP layer with WinZip AES-256 encryption (built on ISA-L and OpenSSL&apos;s libcrypto), and the system OpenSSL command.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="56"/>
        <source>WORKING  //  KEEP HANDS INSIDE THE VAULT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="88"/>
        <source>COMPLETE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="90"/>
        <source>
VEXMOOR OUTPUT: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="91"/>
        <source>Vexmoor carrier sealed successfully:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="93"/>
        <source>
RECOVERED TO: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="94"/>
        <source>Archive recovered successfully:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="100"/>
        <source>FAILED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="101"/>
        <source>
ERROR: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="102"/>
        <source>Vexmoor Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="39"/>
        <source>TARGET ACQUISITION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="39"/>
        <source>Files and directories to seal. Delete removes the selected rows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="40"/>
        <source>ENTER ENCRYPTION KEY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="40"/>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="41"/>
        <source>CIPHER CREDENTIAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="41"/>
        <source>VERIFY ENCRYPTION KEY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="42"/>
        <source>FINAL VEXMOOR OUTPUT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="42"/>
        <source>The carrier image to write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="43"/>
        <source>SEAL PROGRESS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="43"/>
        <source>Progress of the seal job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="44"/>
        <source>SEAL LOG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="44"/>
        <source>Messages of the seal job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="45"/>
        <source>LOAD VEXMOOR PNG CARRIER</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="45"/>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="46"/>
        <source>RECOVERY VECTOR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="46"/>
        <source>ENTER DECRYPTION KEY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="47"/>
        <source>RECOVERY DROP ZONE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="47"/>
        <source>The directory the files are recovered into</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="48"/>
        <source>RECOVER PROGRESS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="48"/>
        <source>Progress of the recover job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="49"/>
        <source>RECOVER LOG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="49"/>
        <source>Messages of the recover job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="50"/>
        <source>How Vexmoor protects the data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="51"/>
        <source>Vexmoor pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="51"/>
        <source>Seal, recover and intel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
